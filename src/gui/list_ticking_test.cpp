#include "gui/list_ticking.hpp"

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace strovik::gui {

class ListTickingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QListWidget> list_;
    int changes_ = 0;

    QString marks() const {
        QString shown;
        for (int i = 0; i < list_->count(); ++i) shown += list_->item(i)->checkState() == Qt::Checked ? '1' : '0';
        return shown;
    }

    // A click on the tick box of row, where the list's delegate takes it.
    void clickBox(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QListWidgetItem* item = list_->item(row);
        QStyleOptionViewItem option;
        option.initFrom(list_.get());
        option.rect = list_->visualItemRect(item);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text();
        const QRect box = list_->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list_.get());
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, modifiers, box.center());
    }

private slots:
    void init() {
        list_ = std::make_unique<QListWidget>();
        list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int i = 0; i < 6; ++i) {
            auto* item = new QListWidgetItem(QStringLiteral("DRV  2012-05-0%1 08:30:00   1000 bytes").arg(i + 1),
                                             list_.get());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        new ListTicking(list_.get());
        changes_ = 0;
        connect(list_.get(), &QListWidget::itemChanged, this, [this] { ++changes_; });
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

    void spaceTicksEverySelectedLog() {
        list_->setFocus();
        list_->setCurrentRow(2);
        for (int row : {0, 2, 3}) list_->item(row)->setSelected(true);
        list_->item(3)->setCheckState(Qt::Checked);
        QTest::keyClick(list_.get(), Qt::Key_Space);
        QCOMPARE(marks(), QStringLiteral("101100"));
        QTest::keyClick(list_.get(), Qt::Key_Space);
        QCOMPARE(marks(), QStringLiteral("000000"));
        // Ctrl+Space keeps the list's own meaning: the log under the cursor alone.
        QTest::keyClick(list_.get(), Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(marks(), QStringLiteral("001000"));

        // One selected log: the space bar toggles just that one, as ever.
        list_->clearSelection();
        list_->setCurrentRow(4);
        QTest::keyClick(list_.get(), Qt::Key_Space);
        QCOMPARE(marks(), QStringLiteral("001010"));
    }
};

int runListTickingTests(int argc, char** argv) {
    ListTickingTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "list_ticking_test.moc"
