// The ride book in the window's list, offscreen: the list appears at once
// and its summary columns fill in log by log with progress; a new folder
// during the filling stops it, and no figure of the old folder lands in the
// new list; the shortcuts and a conversion work on the labels as before
// while the filling goes on.

#include "gui/book/book_filler.hpp"

#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "core/app/conversion_run.hpp"
#include "core/app/folder_scan.hpp"
#include "core/app/selection.hpp"
#include "core/ride/figure_text.hpp"
#include "core/ride/ride_book.hpp"
#include "gui/gui_test_support.hpp"
#include "gui/log_list.hpp"
#include "gui/main_panel.hpp"
#include "gui/ride/generated_logs.hpp"
#include "testing/fake_ui_port.hpp"
#include "testing/file_times.hpp"

namespace strovik::gui {

using namespace testing;

class BookFillerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> many_;  // enough logs that filling takes a while
    std::unique_ptr<QTemporaryDir> few_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<MainPanel> panel_;

    QTreeWidget* list() const { return panel_->window()->findChild<QTreeWidget*>("PANEL_LOGLIST"); }
    QString progressText() const { return panel_->window()->findChild<QLabel*>("PANEL_BOOK_PROGRESS")->text(); }

    static void writeLogs(const QString& folder, int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "0000000" + std::to_string(i + 1) + (i % 3 == 1 ? ".CHG" : ".DRV");
            const std::string path = QDir(folder).filePath(QString::fromStdString(name)).toStdString();
            writeGeneratedLog(path, i % 3, i % 3 == 1, seconds, 20 + static_cast<std::uint64_t>(i));
            strovik::testing::setModificationTime(path, {2016, 4, 2, 8, i, 0});
        }
    }

    // The figures the columns must show: the core's ride book of the folder
    // as the window scanned it.
    static std::vector<ride::RideSummary> bookOf(const AppState& state) {
        const std::vector<ride::BookLog> logs = ride::planBook(state);
        std::vector<ride::RideSummary> summaries(logs.size());
        ride::readSummaries(logs, 1, nullptr, [&](std::size_t i, ride::RideSummary&& s) { summaries[i] = s; });
        return summaries;
    }

    void open(const QString& folder) {
        dialogs_->answers << folder;
        QTest::mouseClick(panel_->window()->findChild<QPushButton*>("PANEL_BROWSE"), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        many_ = std::make_unique<QTemporaryDir>();
        few_ = std::make_unique<QTemporaryDir>();
        writeLogs(many_->path(), 8, 1800);
        writeLogs(few_->path(), 2, 300);
    }

    void init() {
        dialogs_ = std::make_unique<FakeDialogs>();
        panel_ = MainPanel::load(realPanelFile(), *dialogs_);
        QVERIFY(panel_);
        panel_->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel_->window()));
    }

    void cleanup() {
        panel_.reset();
        dialogs_.reset();
    }

    void theListComesAtOnceAndItsColumnsFillIn() {
        QSignalSpy read(panel_->bookFiller(), &BookFiller::summaryRead);
        QSignalSpy finished(panel_->bookFiller(), &BookFiller::finished);
        open(many_->path());
        // The command has returned: every row is there, labels first, and
        // the figures are still to come.
        QCOMPARE(list()->topLevelItemCount(), 8);
        QVERIFY(panel_->bookFiller()->filling());
        QVERIFY(read.count() < 8);
        for (int i = 0; i < 8; ++i) {
            const LogFileEntry& entry = panel_->state().fileNameList[static_cast<std::size_t>(i)];
            QCOMPARE(list()->topLevelItem(i)->text(0), QString::fromStdString(entry.label()));
            QCOMPARE(list()->topLevelItem(i)->text(1), QString::fromStdString(entry.fileName));
        }
        QVERIFY(finished.wait(60000));
        QCOMPARE(read.count(), 8);
        QCOMPARE(progressText(), QStringLiteral("Rides read: 8 log(s)"));

        // Each figure under its own title.
        QTreeWidgetItem* header = list()->headerItem();
        QCOMPARE(header->text(LogList::kStartColumn), QStringLiteral("Start"));
        QCOMPARE(header->text(LogList::kDurationColumn), QStringLiteral("Duration"));
        QCOMPARE(header->text(LogList::kDistanceColumn), QStringLiteral("Distance (mi)"));
        QCOMPARE(header->text(LogList::kEnergyColumn), QStringLiteral("Energy (kWh)"));
        QCOMPARE(header->text(LogList::kFaultsColumn), QStringLiteral("Faults"));
        const std::vector<ride::RideSummary> expected = bookOf(panel_->state());
        std::set<int> rows;
        for (const QList<QVariant>& signal : read) rows.insert(signal.at(0).toInt());
        QCOMPARE(rows.size(), std::size_t{8});
        for (int i = 0; i < 8; ++i) {
            const ride::RideSummary& s = expected[static_cast<std::size_t>(i)];
            QTreeWidgetItem* item = list()->topLevelItem(i);
            QVERIFY(s.rows > 1000 && s.durationSeconds);
            QCOMPARE(item->text(LogList::kDurationColumn),
                     QString::fromStdString(ride::durationText(*s.durationSeconds)));
            // A charge shows the energy that went in, and no distance.
            const bool charge = panel_->state().fileNameList[static_cast<std::size_t>(i)].kind ==
                                strovik::LogKind::Charge;
            const ride::RideSummary shown = ride::figuresOf(s, charge ? ride::RideKind::Charge : ride::RideKind::Ride);
            QCOMPARE(item->text(LogList::kDistanceColumn), QString::fromStdString(shown.distance));
            QCOMPARE(item->text(LogList::kEnergyColumn),
                     QString::fromStdString(charge ? shown.energyCharged : shown.energy));
            QVERIFY(!item->text(LogList::kEnergyColumn).isEmpty());
            QCOMPARE(item->text(LogList::kStartColumn), QString::fromStdString(s.start));
            QVERIFY(!s.faults.empty());
            QCOMPARE(item->toolTip(LogList::kFaultsColumn).split('\n').size(), static_cast<qsizetype>(s.faults.size()));
            QVERIFY(!item->text(LogList::kFaultsColumn).isEmpty());
        }
    }

    void aNewFolderStopsTheFillingUnderWay() {
        QSignalSpy read(panel_->bookFiller(), &BookFiller::summaryRead);
        QSignalSpy progress(panel_->bookFiller(), &BookFiller::progress);
        open(many_->path());
        // Held, the filling cannot end before the new folder comes however
        // slow the machine (a busy one once took all eight at one go).
        // What its threads read meanwhile waits in the window's queue, and
        // none of it may land in the new list.
        panel_->bookFiller()->hold(true);
        QTest::qWait(100);
        QVERIFY(panel_->bookFiller()->filling());
        const qsizetype before = read.count();
        QVERIFY(before < 8);
        QVERIFY(progressText().contains(QStringLiteral(" of 8 logs")));

        panel_->bookFiller()->hold(false);
        open(few_->path());
        QCOMPARE(list()->topLevelItemCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!panel_->bookFiller()->filling(), 60000);
        // Only the two rows of the new list were filled, once each.
        QCOMPARE(read.count(), before + 2);
        QCOMPARE(std::set<int>({read.at(before).at(0).toInt(), read.at(before + 1).at(0).toInt()}),
                 std::set<int>({0, 1}));
        QCOMPARE(progress.last().at(0).toInt(), 2);
        QCOMPARE(progressText(), QStringLiteral("Rides read: 2 log(s)"));
        const std::vector<ride::RideSummary> expected = bookOf(panel_->state());
        for (int i = 0; i < 2; ++i) {
            const bool charge = panel_->state().fileNameList[static_cast<std::size_t>(i)].kind ==
                                strovik::LogKind::Charge;
            const ride::RideSummary shown = ride::figuresOf(expected[static_cast<std::size_t>(i)],
                                                            charge ? ride::RideKind::Charge : ride::RideKind::Ride);
            QCOMPARE(list()->topLevelItem(i)->text(LogList::kDistanceColumn), QString::fromStdString(shown.distance));
        }

        // A rescan of the same folder fills it anew.
        QTest::qWait(50);
        open(few_->path());
        QTRY_VERIFY_WITH_TIMEOUT(!panel_->bookFiller()->filling(), 60000);
        QCOMPARE(read.count(), before + 4);
    }

    // A log copied under another name counts once on the Battery page, as
    // in the health command: the copy names the log it copies.
    void aCopyOfALogIsNamedForTheBatteryPage() {
        QTemporaryDir copies;
        writeLogs(copies.path(), 2, 300);
        const std::string copy = QDir(copies.path()).filePath(QStringLiteral("00000009.DRV")).toStdString();
        QVERIFY(
            QFile::copy(QDir(copies.path()).filePath(QStringLiteral("00000001.DRV")), QString::fromStdString(copy)));
        strovik::testing::setModificationTime(copy, {2016, 4, 2, 9, 0, 0});
        QSignalSpy health(panel_->bookFiller(), &BookFiller::healthRead);
        open(copies.path());
        QVERIFY(health.wait(60000));
        const auto logs = health.at(0).at(0).value<std::vector<health::NamedHealth>>();
        QCOMPARE(logs.size(), std::size_t{3});
        QCOMPARE(logs[2].fileName, std::string("00000009.DRV"));
        QCOMPARE(logs[2].sameBytesAs, std::string("00000001.DRV"));
        QVERIFY(logs[0].sameBytesAs.empty() && logs[1].sameBytesAs.empty());
        QVERIFY(!panel_->bookFiller()->filling());
    }

    void shortcutsAndConversionsWorkOnTheLabelsDuringTheFilling() {
        open(many_->path());
        QVERIFY(panel_->bookFiller()->filling());
        auto click = [&](const char* name) {
            QTest::mouseClick(panel_->window()->findChild<QPushButton*>(name), Qt::LeftButton);
        };
        auto marks = [&] {
            QString shown;
            for (int i = 0; i < list()->topLevelItemCount(); ++i)
                shown += list()->topLevelItem(i)->checkState(0) == Qt::Checked ? '1' : '0';
            return shown;
        };
        // The charge logs are the second of every three, by their labels.
        click("PANEL_SELECT_CHARGE");
        QCOMPARE(marks(), QStringLiteral("01001001"));
        click("PANEL_SELECT_DRIVE");
        QCOMPARE(marks(), QStringLiteral("10110110"));
        panel_->window()->findChild<QLineEdit*>("PANEL_MINSIZE")->setText(QStringLiteral("100000"));
        click("PANEL_CLEAR_SMALL");
        QCOMPARE(marks(), QStringLiteral("00000000"));
        click("PANEL_SELECT_ALL");
        list()->topLevelItem(7)->setCheckState(0, Qt::Unchecked);  // by hand
        QVERIFY(!panel_->state().fileNameList[7].checked);

        // The conversion of the seven ticked logs writes what the core's
        // conversion of the same ticks writes.
        QTemporaryDir out;
        dialogs_->answers << out.path();
        click("PANEL_CONVERT_SINGLE");
        QStringList written = QDir(out.path()).entryList(QDir::Files);
        QCOMPARE(written.size(), 7);

        AppState state;
        strovik::testing::FakeUiPort port;
        QCOMPARE(scanLogFolder(state, many_->path().toStdString(), port), ScanOutcome::Scanned);
        selectAll(state);
        state.fileNameList[7].checked = false;
        QTemporaryDir coreOut;
        port.folderAnswers.push_back(coreOut.path().toStdString());
        const RunResult run = processFiles(state, port, false, {}, port.newRun());
        QCOMPARE(run.outputFiles.size(), std::size_t{7});
        for (const QString& name : written) {
            QFile a(out.filePath(name)), b(coreOut.filePath(name));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!panel_->bookFiller()->filling(), 60000);
        QCOMPARE(progressText(), QStringLiteral("Rides read: 8 log(s)"));
    }
};

int runBookFillerTests(int argc, char** argv) {
    BookFillerTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "book_filler_test.moc"
