/*
 * Checks the status row on real Qt widgets: first the exact wording of the summary and of the time
 * estimate, from tables of values, then how the row behaves over whole runs. The _data slots fill
 * the tables that the slots of the same name fetch row by row. The other tests call the view's
 * methods in the order a run would and read text, bar and buttons back. init builds a new row and
 * view each time, so no test starts from the state another one left.
 */
#include "gui/run_status.hpp"

#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/gui_test_support.hpp"
#include "gui/panel_port.hpp"

// Test columns are stored through Qt's meta-type system, which has to know these types. The macro
// must stand outside any namespace.
Q_DECLARE_METATYPE(strovik::RunResult)
Q_DECLARE_METATYPE(strovik::OutputFormat)

namespace strovik::gui {

using testing::OpenedUrls;

namespace {

// The four counts are positional and of one type, so a swap compiles: 0, 1, 1, 2 means no
// header-only file, 1 damaged log, 1 unreadable and 2 left out.
RunResult ran(RunStatus status, std::vector<std::string> files, std::size_t headerOnly = 0, std::size_t damaged = 0,
              std::size_t unreadable = 0, std::size_t leftOut = 0) {
    RunResult result;
    result.status = status;
    result.outputFolder = "/out/csv";
    result.outputFiles = std::move(files);
    result.headerOnlyFiles = headerOnly;
    result.damagedLogs = damaged;
    result.unreadableLogs = unreadable;
    result.logsLeftOut = leftOut;
    return result;
}

}  // namespace

// QTest calls the private slots by itself: init and cleanup run around each test function, and
// around each row of a table.
class RunStatusTest : public QObject {
    Q_OBJECT

private:
    // Owns the four widgets below as their Qt parent; the plain pointers are good until cleanup
    // resets it.
    std::unique_ptr<QWidget> row_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* open_ = nullptr;
    std::unique_ptr<RunStatusView> view_;

private slots:
    void init() {
        row_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(row_.get());
        layout->addWidget(text_ = new QLabel("Ready"));
        layout->addWidget(bar_ = new QProgressBar);
        layout->addWidget(cancel_ = new QPushButton("Cancel"));
        layout->addWidget(open_ = new QPushButton("Open"));
        // The order is that of the struct's fields. Cancel and open have the same type, so
        // exchanging them would compile.
        view_ = std::make_unique<RunStatusView>(RunStatusWidgets{text_, bar_, cancel_, open_});
        // isVisible is true only when the parent is shown as well, so without this the visibility
        // checks would fail.
        row_->show();
        QVERIFY(QTest::qWaitForWindowExposed(row_.get()));
    }

    void cleanup() {
        // The view goes first, as it holds plain pointers to the row's widgets.
        view_.reset();
        row_.reset();
    }

    // Values are streamed in the order the columns are added: result, batch, summary, format.
    void summarySaysWhatTheRunDid_data() {
        QTest::addColumn<RunResult>("result");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<OutputFormat>("format");
        QTest::newRow("one CSV per log") << ran(RunStatus::Completed, {"a.csv", "b.csv", "c.csv"}) << false
                                         << "Done: 3 CSV files written to /out/csv" << OutputFormat::Csv;
        QTest::newRow("decimal-comma CSV files are CSV files")
            << ran(RunStatus::Completed, {"a.csv", "b.csv"}) << false << "Done: 2 CSV files written to /out/csv"
            << OutputFormat::CsvEu;
        QTest::newRow("workbooks") << ran(RunStatus::Completed, {"a.xlsx", "b.xlsx"}) << false
                                   << "Done: 2 workbooks written to /out/csv" << OutputFormat::Xlsx;
        QTest::newRow("one workbook") << ran(RunStatus::Completed, {"a.xlsx"}) << false
                                      << "Done: 1 workbook written to /out/csv" << OutputFormat::Xlsx;
        // With no file to go by, the noun comes from the format alone.
        QTest::newRow("a workbook run cancelled writes no CSV file either")
            << ran(RunStatus::Cancelled, {}) << false << "Cancelled: no workbook written" << OutputFormat::Xlsx;
        QTest::newRow("one CSV") << ran(RunStatus::Completed, {"a.csv"}) << false
                                 << "Done: 1 CSV file written to /out/csv" << OutputFormat::Csv;
        // The lines under the first keep a fixed order: damaged, unreadable, left out.
        QTest::newRow("batch, every kind of trouble")
            << ran(RunStatus::Completed, {"VIN BATCH.csv"}, 0, 1, 1, 2) << true
            << "Done: \"VIN BATCH.csv\" written to /out/csv\n"
               "1 log damaged or truncated: its rows end where the damage starts\n"
               "1 log could not be opened: nothing of it is in the batch file\n"
               "2 logs left out of the batch: their vehicle model differs from the first log's"
            << OutputFormat::Csv;
        // 3 files less 2 header-only leave 1 with rows, and 2 header-only files match the 2
        // unreadable logs, which picks the wording about the header.
        QTest::newRow("logs gone since the scan are no CSV written")
            << ran(RunStatus::Completed, {"a.csv", "b.csv", "c.csv"}, 2, 2, 2) << false
            << "Done: 1 CSV file written to /out/csv\n"
               "2 logs damaged or truncated: their rows end where the damage starts\n"
               "2 logs could not be opened: their CSV files hold only the header"
            << OutputFormat::Csv;
        // 1 unreadable log against 0 header-only files: the counts differ, so the general wording
        // is due.
        QTest::newRow("a log unreadable, then the output failed")
            << ran(RunStatus::OutputError, {"a.csv"}, 0, 0, 1) << false
            << "Stopped by an output file error: 1 CSV file written to /out/csv\n"
               "1 log could not be opened: nothing of it was converted"
            << OutputFormat::Csv;
        QTest::newRow("cancelled") << ran(RunStatus::Cancelled, {"a.csv"}) << false
                                   << "Cancelled: 1 CSV file written to /out/csv" << OutputFormat::Csv;
        // The empty list must be noticed before its first name is taken.
        QTest::newRow("batch file not written")
            << ran(RunStatus::OutputError, {}) << true << "Stopped by an output file error: no batch file written"
            << OutputFormat::Csv;
        // 1 file less 1 header-only leaves none with rows, although the list of files is not
        // empty.
        QTest::newRow("nothing written") << ran(RunStatus::Cancelled, {"a.csv"}, 1, 0, 1) << false
                                         << "Cancelled: no CSV file written\n"
                                            "1 log could not be opened: its CSV file holds only the header"
                                         << OutputFormat::Csv;
    }

    void summarySaysWhatTheRunDid() {
        QFETCH(RunResult, result);
        QFETCH(bool, batch);
        QFETCH(QString, summary);
        QFETCH(OutputFormat, format);
        QCOMPARE(runSummaryText(result, batch, format), summary);
    }

    void timeLeftOnceThereIsAnEstimate_data() {
        // Each streamed value must have exactly its column's type or QTest aborts, hence the
        // qint64(...) and the ULL endings.
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<qulonglong>("done");
        QTest::addColumn<qulonglong>("total");
        QTest::addColumn<QString>("text");
        // One millisecond short of the 5000 from which an estimate is given.
        QTest::newRow("too early") << qint64(4999) << 1ULL << 100ULL << "";
        QTest::newRow("nothing read yet") << qint64(60000) << 0ULL << 100ULL << "";
        QTest::newRow("all read") << qint64(60000) << 100ULL << 100ULL << "";
        // 10 s for 60 parts leave 10 * 40 / 60 = 6.7 s for the other 40, rounded up to 10.
        QTest::newRow("seconds, in fives") << qint64(10000) << 60ULL << 100ULL << "about 10 s left";
        // 6 * 1 / 99 is about 0.06 s, which still rounds up to a full five.
        QTest::newRow("at least five seconds") << qint64(6000) << 99ULL << 100ULL << "about 5 s left";
        // 10 * 90 / 10 = 90 s, or 1.5 minutes, rounded to 2.
        QTest::newRow("minutes") << qint64(10000) << 10ULL << 100ULL << "about 2 min left";
        // 60 * 99 / 1 = 5940 s, or 99 minutes.
        QTest::newRow("hours") << qint64(60000) << 1ULL << 100ULL << "about 1 h 39 min left";
    }

    void timeLeftOnceThereIsAnEstimate() {
        QFETCH(qint64, elapsedMs);
        QFETCH(qulonglong, done);
        QFETCH(qulonglong, total);
        QFETCH(QString, text);
        QCOMPARE(timeLeftText(elapsedMs, done, total), text);
    }

    void busyOnlyFromTheFirstFileToTheEnd() {
        QVERIFY(!bar_->isVisible());
        QVERIFY(!cancel_->isEnabled());
        QVERIFY(!open_->isVisible());

        // A run refused before its first file leaves the status alone.
        view_->finished(RunResult{}, false);
        // Holds only if a default RunResult has the status Refused, the one that finished ignores
        // outside a run.
        QCOMPARE(text_->text(), QStringLiteral("Ready"));
        QVERIFY(!bar_->isVisible());

        view_->fileStarted(0, 2, "00000001.DRV");
        QVERIFY(view_->running());
        QVERIFY(bar_->isVisible() && bar_->isTextVisible());
        QVERIFY(cancel_->isEnabled());
        QCOMPARE(text_->text(), QStringLiteral("Converting 1 of 2: 00000001.DRV"));
        // The bar counts files done, the line the file at work: 0 and 1 for the first.
        QCOMPARE(bar_->text(), QStringLiteral("0 of 2"));

        view_->bytesRead({.fileRead = 50'000'000,
                          .fileSize = 200'000'000,
                          .runRead = 50'000'000,
                          .runSize = 250'000'000,
                          .fileName = "00000001.DRV"});
        // The 25 % are of this file, 50 of 200 MB; the bar's 20 % are of the run, 50 of 250 MB. No
        // time left is added, as the run's clock started less than five seconds ago.
        QCOMPARE(text_->text(), QStringLiteral("Converting 1 of 2: 00000001.DRV, 50.0 MB of 200.0 MB read (25 %)"));
        QCOMPARE(bar_->value(), 200);
        QCOMPARE(bar_->text(), QStringLiteral("20 %"));
        // The next log, read at the same time: the run's bar moves, the line
        // keeps telling of the log it names.
        view_->bytesRead({.fileRead = 10'000'000,
                          .fileSize = 50'000'000,
                          .runRead = 60'000'000,
                          .runSize = 250'000'000,
                          .fileName = "00000002.CHG"});
        QCOMPARE(text_->text(), QStringLiteral("Converting 1 of 2: 00000001.DRV, 50.0 MB of 200.0 MB read (25 %)"));
        QCOMPARE(bar_->value(), 240);
        // The bar keeps counting bytes over the next file.
        view_->fileStarted(1, 2, "00000002.CHG");
        // The file count would have set the bar to 1.
        QCOMPARE(bar_->value(), 240);
        QCOMPARE(text_->text(), QStringLiteral("Converting 2 of 2: 00000002.CHG"));

        view_->cancelling(false);
        QCOMPARE(text_->text(), QStringLiteral("Cancelling…"));
        QVERIFY(!cancel_->isEnabled());
        // A report that comes in after the request to cancel must not bring the progress text
        // back.
        view_->bytesRead({.fileRead = 1, .fileSize = 2, .runRead = 200'000'001, .runSize = 250'000'000});
        QCOMPARE(text_->text(), QStringLiteral("Cancelling…"));

        // Comes while cancelling as well: it fills the bar, which finished then has to hide.
        view_->filesDone(2);
        view_->finished(ran(RunStatus::Cancelled, {"a.csv"}), false);
        QVERIFY(!view_->running());
        QVERIFY2(!bar_->isVisible(), "a finished run leaves no full bar behind");
        QVERIFY(!cancel_->isEnabled());
        QCOMPARE(text_->text(), QStringLiteral("Cancelled: 1 CSV file written to /out/csv"));
        QVERIFY(open_->isVisible());
    }

    void openOutputFolderShowsTheFolderWrittenTo() {
        OpenedUrls opened;
        // Sends file URLs to the slot "open" of the local object, so the view's default opener is
        // tested without starting a file manager.
        QDesktopServices::setUrlHandler("file", &opened, "open");
        view_->fileStarted(0, 1, "00000001.DRV");
        view_->finished(ran(RunStatus::OutputError, {}), false);
        QVERIFY2(!open_->isVisible(), "nothing written, nothing to open");

        // A second run on the same view, this time with a file written.
        view_->fileStarted(0, 1, "00000001.DRV");
        QVERIFY(!open_->isVisible());
        view_->finished(ran(RunStatus::Completed, {"a.csv"}), false);
        QVERIFY(open_->isVisible());
        QTest::mouseClick(open_, Qt::LeftButton);
        // Handlers hold for the whole process, so this one is taken off before the local object
        // goes.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile("/out/csv")});
    }

    void aFolderNothingCouldOpenIsSaidWithItsPath() {
        QList<QUrl> asked;
        // Stands in for a desktop on which nothing can open a folder, and records what was asked
        // for.
        view_->openFolderWith = [&](const QUrl& url) {
            asked << url;
            return false;
        };
        view_->fileStarted(0, 1, "00000001.DRV");
        view_->finished(ran(RunStatus::Completed, {"a.csv"}), false);
        QTest::mouseClick(open_, Qt::LeftButton);
        QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile("/out/csv")});
        QCOMPARE(text_->text(), QStringLiteral("No application could open the output folder; it is /out/csv"));
        // The button stays, so the person can try again.
        QVERIFY(open_->isVisible());
    }

    void aNoteWaitsForNoRunButNeverInterruptsOne() {
        view_->note("NOPE.DRV is not in /logs");
        QCOMPARE(text_->text(), QStringLiteral("NOPE.DRV is not in /logs"));
        view_->fileStarted(0, 1, "00000001.DRV");
        // Dropped, not kept for later: the view stores no note.
        view_->note("later");
        QCOMPARE(text_->text(), QStringLiteral("Converting 1 of 1: 00000001.DRV"));
    }
};

// Returns what qExec does, 0 when every test passed. The tests create widgets, so the caller must
// have a QApplication by then.
int runRunStatusTests(int argc, char** argv) {
    RunStatusTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "run_status_test.moc"
