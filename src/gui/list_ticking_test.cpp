#include "gui/list_ticking.hpp"

#include <memory>

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

namespace strovik::gui {

// Run twice: on a plain list, and on a table like the window's, whose first
// column holds the tick boxes and whose others show figures.
class ListTickingTest : public QObject {
    Q_OBJECT

public:
    explicit ListTickingTest(bool table) : table_(table) {}

private:
    bool table_;
    std::unique_ptr<QAbstractItemView> list_;
    int changes_ = 0;

    QModelIndex at(int row) const { return list_->model()->index(row, 0); }

    QString marks() const {
        QString shown;
        for (int i = 0; i < list_->model()->rowCount(); ++i)
            shown += at(i).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? '1' : '0';
        return shown;
    }

    // A click on the tick box of row, where the list's delegate takes it.
    void clickBox(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QStyleOptionViewItem option;
        option.initFrom(list_.get());
        option.rect = list_->visualRect(at(row));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = at(row).data().toString();
        const QRect box = list_->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list_.get());
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, modifiers, box.center());
    }

    void select(int row) {
        list_->selectionModel()->select(at(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void init() {
        const QString label = QStringLiteral("DRV  2012-05-0%1 08:30:00   1000 bytes");
        if (table_) {
            auto table = std::make_unique<QTreeWidget>();
            table->setColumnCount(3);
            table->setRootIsDecorated(false);
            for (int i = 0; i < 6; ++i) {
                auto* item = new QTreeWidgetItem(table.get(), {label.arg(i + 1), QStringLiteral("0:10:00"), {}});
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, Qt::Unchecked);
            }
            connect(table.get(), &QTreeWidget::itemChanged, this, [this] { ++changes_; });
            list_ = std::move(table);
        } else {
            auto plain = std::make_unique<QListWidget>();
            for (int i = 0; i < 6; ++i) {
                auto* item = new QListWidgetItem(label.arg(i + 1), plain.get());
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
            connect(plain.get(), &QListWidget::itemChanged, this, [this] { ++changes_; });
            list_ = std::move(plain);
        }
        list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        new ListTicking(list_.get());
        changes_ = 0;
        list_->show();
        QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
    }

    void cleanup() { list_.reset(); }

    void shiftClickGivesTheRangeTheSameMark() {
        clickBox(1);
        QCOMPARE(marks(), QStringLiteral("010000"));
        clickBox(4, Qt::ShiftModifier);
        QCOMPARE(marks(), QStringLiteral("011110"));
        // Every mark went through itemChanged, as a click's does.
        QCOMPARE(changes_, 4);
        // From the last one marked, the other way, unticking.
        clickBox(2, Qt::ShiftModifier);
        QCOMPARE(marks(), QStringLiteral("010000"));
        // A plain click marks one log only.
        clickBox(5);
        QCOMPARE(marks(), QStringLiteral("010001"));
    }

    void shiftClickWithoutAnEarlierMarkTicksOneLog() {
        clickBox(3, Qt::ShiftModifier);
        QCOMPARE(marks(), QStringLiteral("000100"));
    }

    void aFigureChangingIsNoMark() {
        if (!table_) QSKIP("a plain list has no figures");
        clickBox(1);
        static_cast<QTreeWidget*>(list_.get())->topLevelItem(4)->setText(1, QStringLiteral("0:20:00"));
        // The range still starts at the log ticked by hand.
        clickBox(3, Qt::ShiftModifier);
        QCOMPARE(marks(), QStringLiteral("011100"));
    }

    void spaceTicksEverySelectedLog() {
        list_->setFocus();
        list_->setCurrentIndex(at(2));
        for (int row : {0, 2, 3}) select(row);
        list_->model()->setData(at(3), Qt::Checked, Qt::CheckStateRole);
        QTest::keyClick(list_.get(), Qt::Key_Space);
        QCOMPARE(marks(), QStringLiteral("101100"));
        QTest::keyClick(list_.get(), Qt::Key_Space);
        QCOMPARE(marks(), QStringLiteral("000000"));
        // Ctrl+Space keeps the list's own meaning: the log under the cursor alone.
        QTest::keyClick(list_.get(), Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(marks(), QStringLiteral("001000"));

        // One selected log: the space bar toggles just that one, as ever.
        list_->clearSelection();
        list_->setCurrentIndex(at(4));
        QTest::keyClick(list_.get(), Qt::Key_Space);
        QCOMPARE(marks(), QStringLiteral("001010"));
        if (table_) {
            // The cursor on a figure of the row: its tick box all the same.
            list_->setCurrentIndex(list_->model()->index(5, 1));
            QTest::keyClick(list_.get(), Qt::Key_Space);
            QCOMPARE(marks(), QStringLiteral("001011"));
        }
    }
};

int runListTickingTests(int argc, char** argv) {
    int failures = 0;
    for (bool table : {false, true}) {
        ListTickingTest test(table);
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures;
}

}  // namespace strovik::gui

#include "list_ticking_test.moc"
