/*
 * These Qt Test cases drive a real MainPanel the way a person would: by clicks, keys and drops on
 * controls found by object name, with scripted dialogs in place of real ones. Before each case,
 * and each data row, a fresh window, fresh dialogs and two temporary folders are set up. A case
 * queues the answers the dialogs will give and clicks a command. It then compares the output
 * folder, messages, status line and recorded dialogs with what is expected. Answers must be queued
 * before the click that needs them, because an empty queue counts as a cancelled chooser.
 */
#include "gui/main_panel.hpp"

#include <memory>

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QTabWidget>
#include <QHeaderView>
#include <QSignalSpy>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "gui/gui_test_support.hpp"
#include "testing/odd_files.hpp"
#include "testing/sample_logs.hpp"

namespace strovik::gui {

using namespace testing;

namespace {

// Used for both commands in the refused-run table, since single and batch conversion turn down an
// unscanned panel with the same words.
constexpr const char* kNoFolderText = "A folder needs to be specified prior to selecting this action.";

// The fixture's logs in list order, with their CSV rows.
struct Listed {
    // The order is by date and time, not by name: 00000003.LOG holds the oldest ride and comes
    // first. The rows leave out the CSV header, so a converted file is expected to have 1 + rows
    // lines, for example 3 for the first log.
    const char* fileName;
    int rows;
};
constexpr Listed kListed[] = {{"00000003.LOG", 2}, {"00000001.DRV", 3}, {"00000002.CHG", 60}};

// All a run leaves for a person to see: the files in the output folder with
// their bytes, the message box, the pop-ups and the status line (its folder
// written as <out>, so that runs into different folders compare).
struct RunOutcome {
    // QMap keeps its keys sorted, so the key lists of two outcomes can be compared directly,
    // whatever order the files were written in.
    QMap<QString, QByteArray> files;
    QString messages;
    QStringList popups;
    QString status;

    bool operator==(const RunOutcome&) const = default;
};

// Counts CRLF line ends, so a last line without one would not be counted. A file that cannot be
// opened gives -1, which equals no expected count, as a header alone already gives 1. A log of 60
// rows gives 61.
int csvLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    return static_cast<int>(bytes.count("\r\n"));
}

}  // namespace

// Qt Test runs the private slots that return void and take no arguments, in the order they are
// declared. A slot whose name ends in _data fills the rows for the slot it is named after, and
// init and cleanup surround each row. The helpers above the slots section are plain methods and
// are not run as cases.
class MainPanelTest : public QObject {
    Q_OBJECT

private:
    // The order of these members matters. The panel is loaded with a reference to the dialogs, and
    // members are destroyed from the last to the first, so the panel goes before the dialogs and
    // the folders it works with.
    std::unique_ptr<QTemporaryDir> logs_;
    std::unique_ptr<QTemporaryDir> out_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<MainPanel> panel_;

    template <class T>
    T* widget(const char* name) const {
        // The search goes by object name and type together, so a control of another class under
        // the same name counts as missing. qFatal ends the whole test program here, with the
        // control's name, instead of letting a case go on with a null pointer.
        T* w = panel_->window()->findChild<T*>(name);
        if (w == nullptr) qFatal("no control %s in the panel", name);
        return w;
    }
    QPushButton* button(const QString& name) const { return widget<QPushButton>(name.toUtf8().constData()); }
    // For a conversion this returns after the run is over: MainPanel::runConversion waits in its
    // own event loop inside the click. That is why the cases can check files and status on the
    // next line, and why anything to be done during a run has to hang on a signal.
    void click(const QString& name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    QTreeWidget* list() const { return widget<QTreeWidget>("PANEL_LOGLIST"); }
    QString messages() const { return widget<QPlainTextEdit>("PANEL_MESSAGES")->toPlainText(); }
    QString fileCount() const { return widget<QLineEdit>("PANEL_FILECOUNT")->text(); }

    // The check marks as '1' and '0', as the list shows them and as the
    // runs will see them; the two must agree.
    QString checkMarks() const {
        // When the two disagree, the result is a sentence such as "list 100 but state 010". It
        // equals no string of marks, so the comparison fails and shows both sides.
        QString shown;
        QString held;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            shown += list()->topLevelItem(i)->checkState(0) == Qt::Checked ? '1' : '0';
        // The state is walked in catalogue order and the list in the order shown. The two strings
        // can be compared only while the list stands in catalogue order, so a case that sorts by
        // another column has to sort back before it calls checkMarks.
        for (const LogFileEntry& entry : panel_->state().fileNameList) held += entry.checked ? '1' : '0';
        return shown == held ? shown : QStringLiteral("list %1 but state %2").arg(shown, held);
    }
    // As a person ticking the boxes would.
    void tick(const QString& marks) const {
        // Position i of the marks goes to the row shown at i, and '0' unticks as well as '1'
        // ticks. The shorter of the two sets the end: rows beyond the marks keep their state, and
        // an empty string or an empty list changes nothing.
        for (int i = 0; i < marks.size() && i < list()->topLevelItemCount(); ++i)
            list()->topLevelItem(i)->setCheckState(0, marks.at(i) == '1' ? Qt::Checked : Qt::Unchecked);
    }

    // Leaves the panel with the three fixture logs listed and none ticked. A case may call it
    // again for a second scan of the same folder. Files that a case put into the folder beforehand
    // stay there and are part of the scan.
    void scanFixture() {
        writeFixture(logs_->path());
        dialogs_->answers << logs_->path();
        click("PANEL_BROWSE");
        QCOMPARE(fileCount(), QStringLiteral("3 File(s)"));
        // The scan's own chooser is forgotten, so a case can count the choosers of the command it
        // tests from zero.
        dialogs_->choosers.clear();
    }

    QString ticked() const { return widget<QLabel>("PANEL_TICKED_COUNT")->text(); }
    QString status() const { return widget<QLabel>("PANEL_PROGRESS_TEXT")->text(); }

    // The status row as a person sees it: its text, and whether the
    // progress bar shows and Cancel can be clicked.
    QString statusLook() const {
        // The parts are added in a fixed order, the bar before Cancel, and cases match on the end
        // of the text. A run under way ends with " +bar +cancel"; an idle panel gives the bare
        // text, such as "Ready".
        QString look = status();
        if (widget<QProgressBar>("PANEL_PROGRESS")->isVisible()) look += " +bar";
        if (widget<QPushButton>("PANEL_CANCEL")->isEnabled()) look += " +cancel";
        return look;
    }

    void activate() const {
        // Keyboard focus and Alt shortcuts reach a window only while it is active, so the cases
        // that look at either call this first.
        panel_->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel_->window()));
    }

    // Idle again: everything the busy frame and the run touched is back.
    void verifyIdle() const {
        // Passing the name to QVERIFY2 makes a failure say which button stayed dim.
        for (const QString& name : commandButtonNames()) QVERIFY2(button(name)->isEnabled(), qPrintable(name));
        QVERIFY(widget<QLineEdit>("PANEL_VIN")->isEnabled());
        QVERIFY(widget<QComboBox>("PANEL_NAMING")->isEnabled());
        QVERIFY(!widget<QPushButton>("PANEL_CANCEL")->isEnabled());
        QVERIFY(!panel_->busy());
        // Qt keeps override cursors on a stack, and nullptr means that the stack is empty. One
        // wait cursor set without its matching restore would show up here.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

private slots:
    // The dialogs have to exist before openPanel, which hands them to the panel by reference.
    void init() {
        logs_ = std::make_unique<QTemporaryDir>();
        out_ = std::make_unique<QTemporaryDir>();
        QVERIFY(logs_->isValid() && out_->isValid());
        dialogs_ = std::make_unique<FakeDialogs>();
        openPanel();
    }

    // The existing cases pin one job, as the window had before it used
    // every core; the job cases below compare other counts with it.
    void openPanel(unsigned jobs = 1) {
        panel_ = MainPanel::load(realPanelFile(), *dialogs_);
        QVERIFY(panel_ != nullptr);
        panel_->setJobs(jobs);
        // The window is really shown, since many cases ask isVisible, and a child of a hidden
        // window reports false whatever its own state.
        panel_->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel_->window()));
    }

    // A fresh window (so no model is carried over from an earlier run)
    // scans the fixture, less `missing`, and runs a command with `jobs`.
    RunOutcome runWithJobs(unsigned jobs, bool batch, int naming, const QString& vin, const QString& marks,
                           const QString& missing, bool outputIsAFile) {
        // The two folders are local to the call, so runs with different job counts cannot see each
        // other's files, and both are gone when the outcome is returned.
        QTemporaryDir out;
        QTemporaryDir logs;
        dialogs_ = std::make_unique<FakeDialogs>();
        openPanel(jobs);
        writeFixture(logs.path());
        dialogs_->answers << logs.path();
        click("PANEL_BROWSE");
        // Ticking comes before the removal below, so the missing log is still listed and ticked,
        // and the run itself has to find out that it is gone.
        tick(marks);
        if (!missing.isEmpty()) QFile::remove(logs.filePath(missing));
        widget<QLineEdit>("PANEL_VIN")->setText(vin);
        widget<QComboBox>("PANEL_NAMING")->setCurrentIndex(naming);
        QString answer = out.path();
        if (outputIsAFile) {
            // A plain file is given as the output folder, so no output can be created beneath it.
            // The file lies in the folder read back afterwards, so it turns up in the outcome's
            // files for every job count alike.
            answer = out.filePath("plain-file");
            QFile(answer).open(QIODevice::WriteOnly);
        }
        dialogs_->answers << answer;
        click(batch ? "PANEL_ONE_BIG_FILE" : "PANEL_CONVERT_SINGLE");
        verifyIdle();

        RunOutcome outcome;
        const QDir dir(out.path());
        // Hidden and system entries are listed too, so an unfinished file left under a temporary
        // name would make the outcomes differ.
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly)) outcome.files.insert(name, file.readAll());
        }
        outcome.messages = messages();
        for (const DialogCall& popup : dialogs_->popups) outcome.popups << popup.title + " / " + popup.text;
        // Each run has a temporary folder with a name of its own. Without this replacement, no two
        // status lines that mention the folder would be equal.
        outcome.status = status().replace(out.path(), "<out>");
        return outcome;
    }

    // The panel goes first because it was loaded with a reference to the dialogs. The folders go
    // last, and a QTemporaryDir deletes its contents when it is destroyed.
    void cleanup() {
        panel_.reset();
        dialogs_.reset();
        out_.reset();
        logs_.reset();
    }

    void startsEmptyWithTheControlsThePanelFileDescribes() {
        QCOMPARE(list()->topLevelItemCount(), 0);
        QCOMPARE(fileCount(), QStringLiteral("0 File(s)"));
        QVERIFY(widget<QLineEdit>("PANEL_FOLDER")->text().isEmpty());
        QVERIFY(!widget<QLineEdit>("PANEL_FOLDER")->isReadOnly());  // a path may be typed
        QVERIFY(widget<QPlainTextEdit>("PANEL_MESSAGES")->isReadOnly());
        QCOMPARE(widget<QLineEdit>("PANEL_VIN")->maxLength(), 17);
        QCOMPARE(widget<QLineEdit>("PANEL_MINSIZE")->maxLength(), 23);
        // The run clamps the chosen index to 0 to 2, so a fourth entry in this box would be
        // converted as if it were the third. A new naming needs both places changed.
        QCOMPARE(widget<QComboBox>("PANEL_NAMING")->count(), 3);
        verifyIdle();
    }

    void setControlsDimsExactlyTheCommandControls() {
        // Called directly, with no command running, so the dimming is tested apart from the busy
        // frame. The list and the text fields named below have to stay usable, as marks may be
        // changed while a run is going on.
        panel_->setControls(1);
        for (const QString& name : commandButtonNames()) QVERIFY2(!button(name)->isEnabled(), qPrintable(name));
        QVERIFY(!widget<QLineEdit>("PANEL_VIN")->isEnabled());
        QVERIFY(!widget<QComboBox>("PANEL_NAMING")->isEnabled());
        for (const char* never :
             {"PANEL_FOLDER", "PANEL_MESSAGES", "PANEL_LOGLIST", "PANEL_MINSIZE", "PANEL_FILECOUNT"})
            QVERIFY2(widget<QWidget>(never)->isEnabled(), never);
        panel_->setControls(0);
        verifyIdle();
    }

    void folderCommandListsLogsSortedByDateAndTime() {
        writeFixture(logs_->path());
        // Text put there beforehand shows that a scan leaves older messages alone: a clean scan
        // adds nothing and clears nothing.
        widget<QPlainTextEdit>("PANEL_MESSAGES")->setPlainText("kept\n");
        dialogs_->answers << logs_->path();
        click("PANEL_BROWSE");

        QCOMPARE(dialogs_->choosers.size(), 1);
        const DialogCall& chooser = dialogs_->choosers.first();
        QCOMPARE(chooser.title, QStringLiteral("Select Log File Folder"));
        QVERIFY(!chooser.allowCreate);
        QVERIFY2(chooser.commandsDimmed && chooser.waitCursor, "the folder pop-up belongs inside the busy frame");

        QCOMPARE(widget<QLineEdit>("PANEL_FOLDER")->text(), logs_->path());
        QCOMPARE(fileCount(), QStringLiteral("3 File(s)"));
        QCOMPARE(list()->topLevelItemCount(), 3);
        // The fixture array has its own order, so the indexes are 2, 0, 1 for the oldest to the
        // newest log. Sizes are taken from the built bytes, not written out, so a change in the
        // log builder does not break the labels.
        const QString expectedLabels[] = {
            QStringLiteral("DRV  2012-05-02 08:30:00   %1 bytes").arg(buildLog(kFixtureLogs[2]).bytes().size()),
            QStringLiteral("DRV  2012-05-03 14:22:10   %1 bytes").arg(buildLog(kFixtureLogs[0]).bytes().size()),
            QStringLiteral("CHG  2012-05-04 09:00:00   %1 bytes").arg(buildLog(kFixtureLogs[1]).bytes().size()),
        };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(list()->topLevelItem(i)->text(0), expectedLabels[i]);
            QCOMPARE(list()->topLevelItem(i)->data(0, Qt::UserRole).toString(),
                     QString::fromLatin1(kListed[i].fileName));
            QVERIFY(list()->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable);
        }
        // A fresh scan ticks nothing.
        QCOMPARE(checkMarks(), QStringLiteral("000"));
        QCOMPARE(messages(), QStringLiteral("kept\n"));
        verifyIdle();
    }

    void cancelledFolderChoiceEmptiesTheList() {
        scanFixture();
        // Everything is ticked first, so that the cancelled choice has both rows and marks to
        // throw away.
        tick("111");
        click("PANEL_BROWSE");  // no answer: cancelled
        QCOMPARE(dialogs_->choosers.size(), 1);
        QCOMPARE(list()->topLevelItemCount(), 0);
        QCOMPARE(fileCount(), QStringLiteral("0 File(s)"));
        QVERIFY(widget<QLineEdit>("PANEL_FOLDER")->text().isEmpty());
        verifyIdle();
    }

    void folderCommandReportsProblemFiles() {
        writeLog(logs_->path(), kFixtureLogs[0]);
        // The temporary QFile creates the file and closes it at the end of the statement, which
        // leaves zero bytes on disk.
        QFile(logs_->path() + "/00000004.DRV").open(QIODevice::WriteOnly);  // empty
        strovik::testing::LogBuilder cut;
        cut.capabilities(0x20, 0, 0x01);  // no firmware record follows
        cut.writeTo(std::filesystem::path(logs_->path().toStdString()) / "00000005.DRV");

        dialogs_->answers << logs_->path();
        click("PANEL_BROWSE");
        // Each problem file gets a line of its own, and the wording differs: an empty file counts
        // as one that cannot be opened, while a log that breaks off early is called corrupted.
        QCOMPARE(messages(),
                 QStringLiteral("Error opening file 00000004.DRV\nFile 00000005.DRV corrupted, truncated.\n"));
        // Three files were written and two are listed, so a problem file can still get a row.
        // Problems found by a scan go to the messages, not to a pop-up.
        QCOMPARE(fileCount(), QStringLiteral("2 File(s)"));
        QVERIFY(dialogs_->popups.isEmpty());
        verifyIdle();
    }

    // Files that end like logs but do not have a log's name are named in
    // one line, at most five of them; other files are not mentioned.
    void filesNamedLikeLogsButNotListedAreSaidOnce_data() {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << QStringList{"notes.txt", "00000009.TXT"} << QString();
        // The TXT file has a name of 12 characters but the wrong ending, so it draws no message.
        // In the next row "ride 1.DRV" and "normal.drv" have the right ending, in either case of
        // letters, but 10 characters each.
        QTest::newRow("two") << QStringList{"ride 1.DRV", "normal.drv", "notes.txt"}
                             << "2 files ending in .LOG, .DRV or .CHG not listed: a log's name has exactly 12 "
                                "characters, as 00000012.DRV has: normal.drv, ride 1.DRV\n";
        // Seven names against a limit of five: a.LOG to e.LOG are written out, and the other two
        // become "and 2 more".
        QTest::newRow("seven") << QStringList{"a.LOG", "b.LOG", "c.LOG", "d.LOG", "e.LOG", "f.CHG", "g.chg"}
                               << "7 files ending in .LOG, .DRV or .CHG not listed: a log's name has exactly 12 "
                                  "characters, as 00000012.DRV has: a.LOG, b.LOG, c.LOG, d.LOG, e.LOG and 2 more\n";
    }

    void filesNamedLikeLogsButNotListedAreSaidOnce() {
        QFETCH(QStringList, others);
        QFETCH(QString, line);
        for (const QString& name : others) QFile(logs_->filePath(name)).open(QIODevice::WriteOnly);
        scanFixture();
        QCOMPARE(messages(), line);
        // The odd names are mentioned but not counted: the fixture's three logs are still the
        // whole list.
        QCOMPARE(fileCount(), QStringLiteral("3 File(s)"));
    }

    // Two logs whose names differ in case alone: two rows, each under its
    // own name, and each converted alone.
    void namesDifferingInCaseAreTwoLogs() {
        // The logs get 2 and 7 rows, so that they differ in size and their CSV files can be told
        // apart by their line counts, 3 and 8.
        writeLog(logs_->path(), {"abcdefgh.DRV", LogKind::Drive, "", 2, 1, 10, 0, 0});
        writeLog(logs_->path(), {"abcdefgh.drv", LogKind::Drive, "", 7, 1, 11, 0, 0});
        // Where case is ignored, the second write lands on the first file. Both names then report
        // one size, and the case is skipped.
        if (QFileInfo(logs_->filePath("abcdefgh.DRV")).size() == QFileInfo(logs_->filePath("abcdefgh.drv")).size())
            QSKIP("this file system does not tell the names apart");
        dialogs_->answers << logs_->path();
        click("PANEL_BROWSE");
        QCOMPARE(list()->topLevelItemCount(), 2);
        QCOMPARE(list()->topLevelItem(0)->text(1), QStringLiteral("abcdefgh.DRV"));
        QCOMPARE(list()->topLevelItem(1)->text(1), QStringLiteral("abcdefgh.drv"));
        // Each log is ticked alone and converted into a folder of its own, the lower one first. A
        // mix-up by name would show as the wrong line count: row 0 must give 1 + 2 lines and row 1
        // must give 1 + 7.
        for (int row : {1, 0}) {
            QTemporaryDir out;
            tick(row == 0 ? "10" : "01");
            dialogs_->answers << out.path();
            click("PANEL_CONVERT_SINGLE");
            const QStringList written = QDir(out.path()).entryList(QDir::Files);
            QCOMPARE(written.size(), 1);
            QCOMPARE(csvLines(out.filePath(written.first())), 1 + (row == 0 ? 2 : 7));
        }
    }

    // A click on a column's title sorts by it; the label column keeps the
    // list's own order (date and time, then the size text). Ticks reach
    // the log they stand beside in any order.
    void theBookSortsByTheColumnClicked() {
        scanFixture();
        // The ride columns are filled in after the scan has returned, so the case waits for the
        // last row's cell before it sorts by them.
        QTRY_VERIFY_WITH_TIMEOUT(!list()->topLevelItem(2)->text(2).isEmpty(), 20000);  // the rides are read
        QHeaderView* header = list()->header();
        const auto fileColumn = [&] {
            QStringList names;
            for (int i = 0; i < list()->topLevelItemCount(); ++i) names << list()->topLevelItem(i)->text(1);
            return names;
        };
        // The header is a scroll area, so the click goes to its viewport. The point lies 5 pixels
        // inside the left edge of column 1, to hit the title and not the border used for resizing.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(fileColumn(), (QStringList{"00000001.DRV", "00000002.CHG", "00000003.log"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(fileColumn(), (QStringList{"00000003.log", "00000002.CHG", "00000001.DRV"}));
        // A charge has no distance: its empty cell comes last either way.
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            list()->sortByColumn(4, order);
            QCOMPARE(fileColumn().last(), QStringLiteral("00000002.CHG"));
        }
        list()->sortByColumn(1, Qt::DescendingOrder);
        list()->topLevelItem(0)->setCheckState(0, Qt::Checked);  // 00000003.log, first of the catalogue
        // The state keeps catalogue order whatever the list shows: entry 0 is 00000003, entry 1 is
        // 00000001 and entry 2 is 00000002.
        QVERIFY(panel_->state().fileNameList[0].checked);
        QVERIFY(!panel_->state().fileNameList[2].checked);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        // The first click on the label column may sort either way. A second click is made only if
        // the order came out descending, so that the list is back in catalogue order, which
        // checkMarks below depends on.
        if (header->sortIndicatorOrder() != Qt::AscendingOrder)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        QCOMPARE(fileColumn(), (QStringList{"00000003.log", "00000001.DRV", "00000002.CHG"}));
        QCOMPARE(checkMarks(), QStringLiteral("100"));
        // Selection shortcuts mark the rows of the logs they chose.
        list()->sortByColumn(1, Qt::DescendingOrder);
        click("PANEL_SELECT_CHARGE");
        // The charge log is entry 2 of the catalogue but stands in row 1 here, so a shortcut that
        // took catalogue indexes for row numbers would tick the wrong line.
        QCOMPARE(list()->topLevelItem(1)->checkState(0), Qt::Checked);  // 00000002.CHG
        // This row was ticked by hand above. The charge shortcut replaces the selection and does
        // not add to it.
        QCOMPARE(list()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    }

    void aLogNamedAtStartUpThatIsNotThereIsSaid() {
        writeFixture(logs_->path());
        panel_->openFolderLater(logs_->path(), QStringLiteral("NOPE.DRV"));
        // The folder is opened some time after the call returns, so the case waits for the count
        // and does not check it at once. The logs are listed even though the named one is not
        // among them.
        QTRY_COMPARE_WITH_TIMEOUT(fileCount(), QStringLiteral("3 File(s)"), 30000);
        QCOMPARE(status(), QStringLiteral("NOPE.DRV is not among the logs listed from %1").arg(logs_->path()));
    }

    void folderCommandPopsUpAtTheFileLimit() {
        const strovik::testing::LogBuilder log = buildLog(kFixtureLogs[2]);
        const std::filesystem::path folder(logs_->path().toStdString());
        // The number is padded with zeros to 8 digits, giving 00000000.DRV to 00002047.DRV, names
        // of exactly 12 characters as the scan requires.
        for (int i = 0; i < 2048; ++i)
            log.writeTo(folder / QStringLiteral("%1.DRV").arg(i, 8, 10, QChar('0')).toStdString());
        dialogs_->answers << logs_->path();
        click("PANEL_BROWSE");

        // The folder holds exactly 2048 logs and nothing more, so the pop-up comes as soon as the
        // limit is reached, even with no further file to leave out.
        QCOMPARE(dialogs_->popups.size(), 1);
        const DialogCall& popup = dialogs_->popups.first();
        QCOMPARE(popup.title, QStringLiteral("Max file limit"));
        QCOMPARE(popup.text, QStringLiteral("Max number of files (2048) scanned.  The rest were ignored."));
        QVERIFY(popup.onGuiThread && popup.commandsDimmed);
        QCOMPARE(fileCount(), QStringLiteral("2048 File(s)"));
        QCOMPARE(list()->topLevelItemCount(), 2048);
        verifyIdle();
    }

    void selectionShortcuts_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("minSize");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // List order: small drive log, drive log, charge log over 1 kB.
        QTest::newRow("all") << "PANEL_SELECT_ALL"
                             << ""
                             << "010"
                             << "111";
        QTest::newRow("none") << "PANEL_CLEAR_ALL"
                              << ""
                              << "111"
                              << "000";
        // The kind shortcuts set every row afresh: the charge log's tick is lost and both drive
        // logs gain one.
        QTest::newRow("drive only, charge log ticked by hand goes") << "PANEL_SELECT_DRIVE"
                                                                    << ""
                                                                    << "001"
                                                                    << "110";
        QTest::newRow("charge only") << "PANEL_SELECT_CHARGE"
                                     << ""
                                     << "110"
                                     << "001";
        QTest::newRow("small files: up to 1 kB") << "PANEL_CLEAR_SMALL"
                                                 << "1"
                                                 << "111"
                                                 << "001";
        // The command takes ticks away and gives none: of "010" the small drive log loses its
        // tick, and the others stay as they were.
        QTest::newRow("small files: unticked stay unticked") << "PANEL_CLEAR_SMALL"
                                                             << "1"
                                                             << "010"
                                                             << "000";
        // An empty field means no threshold, so nothing is unticked.
        QTest::newRow("small files: empty threshold") << "PANEL_CLEAR_SMALL"
                                                      << ""
                                                      << "111"
                                                      << "111";
        // The number is longer than the 20 digits of the largest unsigned 64-bit value. It still
        // has to act as a very large threshold and untick everything, not wrap round or be taken
        // for no number.
        QTest::newRow("small files: huge threshold") << "PANEL_CLEAR_SMALL"
                                                     << "99999999999999999999999"
                                                     << "111"
                                                     << "000";
    }

    void selectionShortcuts() {
        QFETCH(QString, command);
        QFETCH(QString, minSize);
        QFETCH(QString, before);
        QFETCH(QString, after);
        scanFixture();
        widget<QLineEdit>("PANEL_MINSIZE")->setText(minSize);
        tick(before);
        // Checked before the command as well, so that a failure afterwards can be put down to the
        // command and not to the ticking.
        QCOMPARE(checkMarks(), before);
        click(command);
        QCOMPARE(checkMarks(), after);
        QVERIFY(dialogs_->popups.isEmpty() && dialogs_->choosers.isEmpty());
    }

    void singleConversionWritesOneCsvPerCheckedLog_data() {
        QTest::addColumn<int>("naming");
        QTest::addColumn<QString>("vin");
        QTest::addColumn<QStringList>("names");
        // The names stand in list order, since the case pairs them by index with kListed and
        // expects the messages to name them in the same order.
        QTest::newRow("date and time") << 0 << ""
                                       << QStringList{"2012-05-02 08-30-00.csv", "2012-05-03 14-22-10.csv",
                                                      "2012-05-04 09-00-00.csv"};
        // The VIN typed in the window fills in only for logs without one. The second log carries
        // 1ABCDEFGH12345678 and keeps it, while the first and the third take the typed number.
        QTest::newRow("VIN, kind, date and time")
            << 1 << "USERVIN0000000001"
            << QStringList{"USERVIN0000000001 D 2012-05-02 08-30-00.csv", "1ABCDEFGH12345678 D 2012-05-03 14-22-10.csv",
                           "USERVIN0000000001 C 2012-05-04 09-00-00.csv"};
        // With nothing typed, a log without a VIN gets the bare word "VIN", with no number after
        // it.
        QTest::newRow("complete, no VIN typed")
            << 2 << ""
            << QStringList{"VIN DRV  2012-05-02 08-30-00 Complete.csv",
                           "VIN1ABCDEFGH12345678 DRV  2012-05-03 14-22-10 Complete.csv",
                           "VIN CHG  2012-05-04 09-00-00 Complete.csv"};
    }

    void singleConversionWritesOneCsvPerCheckedLog() {
        QFETCH(int, naming);
        QFETCH(QString, vin);
        QFETCH(QStringList, names);
        scanFixture();
        tick("111");
        widget<QLineEdit>("PANEL_VIN")->setText(vin);
        widget<QComboBox>("PANEL_NAMING")->setCurrentIndex(naming);
        dialogs_->answers << out_->path();
        click("PANEL_CONVERT_SINGLE");

        QCOMPARE(dialogs_->choosers.size(), 1);
        const DialogCall& chooser = dialogs_->choosers.first();
        QCOMPARE(chooser.title, QStringLiteral("Select Output Folder for Excel Format Log File(s)"));
        QVERIFY(chooser.allowCreate);
        // The run works on a worker thread, which must not touch widgets. Its question has to
        // cross over to the GUI thread, where the event loop in runConversion answers it.
        QVERIFY2(chooser.onGuiThread, "the chooser must come up on the GUI thread");
        QVERIFY(chooser.commandsDimmed);
        QVERIFY(dialogs_->popups.isEmpty());

        // The directory lists by name, while names stays in list order. The two can differ: with
        // the second naming, the name beginning with 1 sorts before those beginning with USERVIN.
        QStringList sortedNames = names;
        sortedNames.sort();
        QCOMPARE(QDir(out_->path()).entryList(QDir::Files, QDir::Name), sortedNames);
        for (int i = 0; i < 3; ++i) QCOMPARE(csvLines(out_->path() + "/" + names.at(i)), 1 + kListed[i].rows);
        QCOMPARE(messages(), names.join('\n') + '\n');
        auto* progress = widget<QProgressBar>("PANEL_PROGRESS");
        // After the run the bar stands at its maximum of 3, the number of logs ticked.
        QCOMPARE(progress->maximum(), 3);
        QCOMPARE(progress->value(), 3);
        QVERIFY(widget<QLabel>("PANEL_PROGRESS_TEXT")->text().startsWith("Done"));
        verifyIdle();
    }

    // The window's runs follow the same rules as the tool's: what stands at
    // an output name (a link out of the folder, a pipe) is replaced by the
    // finished file, never followed or opened.
    void linksAndPipesAtOutputNamesAreReplacedNotFollowed() {
        scanFixture();
        tick("111");
        const QString outside = logs_->filePath("outside.txt");
        {
            // The inner block closes the file, so its bytes are on disk before the run starts.
            QFile file(outside);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("outside");
        }
        const std::filesystem::path out = toPath(out_->path());
        // The first output name is a link to a file outside the folder and the second is a named
        // pipe. Opening a pipe for writing waits until somebody reads from it, so a run that
        // opened it would hang here. The third name is free, as an ordinary case beside them.
        if (!strovik::testing::makeSymlink(toPath(outside), out / "2012-05-02 08-30-00.csv") ||
            !strovik::testing::makeFifo(out / "2012-05-03 14-22-10.csv"))
            QSKIP("no symbolic links or named pipes here");
        dialogs_->answers << out_->path();
        click("PANEL_CONVERT_SINGLE");

        QVERIFY(dialogs_->popups.isEmpty());
        const QStringList names{"2012-05-02 08-30-00.csv", "2012-05-03 14-22-10.csv", "2012-05-04 09-00-00.csv"};
        // The System filter makes Qt list pipes and other special files as well. Exactly three
        // names, with no temporary one among them, is the expected end.
        QCOMPARE(QDir(out_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), names);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(csvLines(out_->path() + "/" + names.at(i)), 1 + kListed[i].rows);
            QVERIFY(!QFileInfo(out_->path() + "/" + names.at(i)).isSymLink());
        }
        QFile file(outside);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file behind the link still has its old bytes, which shows that the run wrote to the
        // name in the output folder and not through the link.
        QCOMPARE(file.readAll(), QByteArray("outside"));
        verifyIdle();
    }

    void batchConversionWritesTheCheckedLogsIntoOneFile() {
        scanFixture();
        click("PANEL_SELECT_DRIVE");
        widget<QPlainTextEdit>("PANEL_MESSAGES")->setPlainText("from before\n");
        dialogs_->answers << out_->path();
        click("PANEL_ONE_BIG_FILE");

        QCOMPARE(dialogs_->choosers.size(), 1);
        QVERIFY(dialogs_->popups.isEmpty());
        QCOMPARE(QDir(out_->path()).entryList(QDir::Files), QStringList{"VIN BATCH.csv"});
        // One header for the whole file, then the rows of both drive logs: 1 + 2 + 3 = 6 lines.
        QCOMPARE(csvLines(out_->path() + "/VIN BATCH.csv"), 1 + kListed[0].rows + kListed[1].rows);
        // A batch run clears the older messages and names no files of its own, so the box ends
        // empty.
        QCOMPARE(messages(), QString());
        verifyIdle();
    }

    void refusedAndFailedRunsPopUpAndUndim_data() {
        QTest::addColumn<bool>("scan");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("outputAnswer");  // "cancel", or "file": a file where the folder should be
        QTest::addColumn<int>("choosers");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The number is how many choosers may come up. A run that is refused for want of a folder
        // or a tick gives 0: it must stop before it asks where to write.
        QTest::newRow("no folder scanned") << false << false << "" << 0 << "Entry Missing" << kNoFolderText;
        QTest::newRow("no folder scanned, batch") << false << true << "" << 0 << "Entry Missing" << kNoFolderText;
        QTest::newRow("nothing ticked") << true << false << "" << 0 << "No file Selected"
                                        << "Please select at least one file from the list.";
        QTest::newRow("output folder cancelled") << true << true << "cancel" << 1 << "No Output Folder Selected"
                                                 << "Operation Cancelled";
        QTest::newRow("output file cannot be opened") << true << false << "file" << 1 << "Output Folder Error"
                                                      << "Output File Open Error";
        QTest::newRow("batch file cannot be opened") << true << true << "file" << 1 << "Output Folder Error"
                                                     << "Output Batch File Open Error";
    }

    void refusedAndFailedRunsPopUpAndUndim() {
        QFETCH(bool, scan);
        QFETCH(bool, batch);
        QFETCH(QString, outputAnswer);
        QFETCH(int, choosers);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (scan) scanFixture();
        // Rows without an output answer tick nothing. For a scanned folder, that alone brings up
        // the "No file Selected" refusal.
        if (!outputAnswer.isEmpty()) tick("111");
        // An empty answer stands for a cancelled chooser.
        if (outputAnswer == "cancel") dialogs_->answers << QString();
        if (outputAnswer == "file") {
            const QString notAFolder = out_->path() + "/plain-file";
            QFile(notAFolder).open(QIODevice::WriteOnly);
            dialogs_->answers << notAFolder;
        }
        click(batch ? "PANEL_ONE_BIG_FILE" : "PANEL_CONVERT_SINGLE");

        QCOMPARE(dialogs_->choosers.size(), choosers);
        QCOMPARE(dialogs_->popups.size(), 1);
        const DialogCall& popup = dialogs_->popups.first();
        QCOMPARE(popup.title, title);
        QCOMPARE(popup.text, text);
        QVERIFY2(popup.onGuiThread, "pop-ups must come up on the GUI thread");
        // The pop-up comes up while the commands are still dimmed, that is, inside the busy frame;
        // verifyIdle then checks that they are released once it has closed.
        QVERIFY(popup.commandsDimmed);
        verifyIdle();
    }

    // Cancel as the second file is opened: it stops inside that file, which
    // is not kept; the first stays whole.
    void cancelKeepsOnlyTheFilesWrittenWhole() {
        scanFixture();
        tick("111");
        dialogs_->answers << out_->path();
        auto* progressText = widget<QLabel>("PANEL_PROGRESS_TEXT");
        QString shownAtSecondFile;
        bool dimmedWhileRunning = false;
        bool listUsableWhileRunning = false;
        bool closeRefusedWhileRunning = false;
        auto* messageBox = widget<QPlainTextEdit>("PANEL_MESSAGES");
        // This handler runs on the GUI thread in the middle of the run, from the event loop that
        // runConversion waits in. It is the one way the case can act while the click below has not
        // yet returned.
        connect(messageBox, &QPlainTextEdit::textChanged, this, [&] {
            // The second file's name: it is open, its reading not begun.
            if (!shownAtSecondFile.isEmpty() || messages().count('\n') != 2) return;
            // Set before anything else is done, because the Cancel click can change the messages
            // and bring the handler in again. The text is then no longer empty, and the second
            // call returns at once.
            shownAtSecondFile = progressText->text();
            dimmedWhileRunning = !button("PANEL_CONVERT_SINGLE")->isEnabled() && panel_->busy();
            listUsableWhileRunning = list()->isEnabled();
            QCloseEvent close;
            // sendEvent delivers the close request directly, so its answer can be read on the next
            // line: the event must be refused and the window must still be there.
            QApplication::sendEvent(panel_->window(), &close);
            closeRefusedWhileRunning = !close.isAccepted() && panel_->window()->isVisible();
            QTest::mouseClick(widget<QPushButton>("PANEL_CANCEL"), Qt::LeftButton);
        });
        click("PANEL_CONVERT_SINGLE");

        QVERIFY2(shownAtSecondFile.contains("2 of 3"), qPrintable(shownAtSecondFile));
        QVERIFY(dimmedWhileRunning);
        QVERIFY(listUsableWhileRunning);
        QVERIFY(closeRefusedWhileRunning);
        // Only the whole file: nothing under way is left, not even under a
        // temporary (hidden) name.
        QCOMPARE(QDir(out_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"2012-05-02 08-30-00.csv"});
        QCOMPARE(csvLines(out_->path() + "/2012-05-02 08-30-00.csv"), 1 + kListed[0].rows);
        QVERIFY2(messages().startsWith("2012-05-02 08-30-00.csv\n") &&
                     messages().contains(" was cancelled while being written; nothing of it was kept.\n"),
                 qPrintable(messages()));
        QVERIFY(progressText->text().startsWith("Cancelled"));
        verifyIdle();

        // The next run is not cancelled by the last one's click.
        disconnect(messageBox, nullptr, this, nullptr);
        // Each run makes its own ReadToken in runConversion, so the stop set by the earlier click
        // went away with that run. The second run then writes all three files, the one kept before
        // included.
        dialogs_->answers << out_->path();
        click("PANEL_CONVERT_SINGLE");
        QCOMPARE(QDir(out_->path()).entryList(QDir::Files).size(), 3);
    }

    // A long log shows how far it is read, and Cancel stops inside it: the
    // CSV under way is not kept, and the messages say so.
    void cancelStopsInsideALongLog() {
        // Some MB, read in many buffers.
        strovik::testing::writeSampleLog(std::filesystem::path(logs_->path().toStdString()) / "00000001.DRV",
                                         strovik::testing::SampleLog().ofModel(2).withRows(100000));
        dialogs_->answers << logs_->path();
        click("PANEL_BROWSE");
        QCOMPARE(fileCount(), QStringLiteral("1 File(s)"));
        tick("1");
        dialogs_->answers << out_->path();
        auto* progressText = widget<QLabel>("PANEL_PROGRESS_TEXT");
        QString shownInsideTheLog;
        // The progress bar's signal is used as the moment to act, as it comes while the log is
        // being read. The first status text with " read (" in it shows that reading is under way,
        // and the guard lets the click happen once.
        connect(widget<QProgressBar>("PANEL_PROGRESS"), &QProgressBar::valueChanged, this, [&](int) {
            if (!shownInsideTheLog.isEmpty() || !progressText->text().contains(" read (")) return;
            shownInsideTheLog = progressText->text();
            QTest::mouseClick(widget<QPushButton>("PANEL_CANCEL"), Qt::LeftButton);
        });
        click("PANEL_CONVERT_SINGLE");

        QVERIFY2(shownInsideTheLog.startsWith("Converting 1 of 1: 00000001.DRV, "), qPrintable(shownInsideTheLog));
        // The one log was stopped halfway, so the folder must be quite empty, hidden names
        // included.
        QCOMPARE(QDir(out_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
        QVERIFY2(messages().contains(" was cancelled while being written; nothing of it was kept.\n"),
                 qPrintable(messages()));
        QVERIFY2(status().startsWith("Cancelled"), qPrintable(status()));
        verifyIdle();
    }

    // A folder dropped on the window is listed; a log dropped there lists
    // its folder and shows its ride; a path typed into the folder field
    // and confirmed with Enter does the same. No chooser comes up.
    void droppedOrTypedFolderOrLogIsListedLikeAChosenOne_data() {
        QTest::addColumn<QString>("name");  // in the fixture's folder; empty: the folder
        QTest::addColumn<bool>("typed");
        QTest::newRow("folder dropped") << QString() << false;
        QTest::newRow("log dropped") << QStringLiteral("00000001.DRV") << false;
        QTest::newRow("folder typed") << QString() << true;
        QTest::newRow("log typed") << QStringLiteral("00000001.DRV") << true;
    }

    void droppedOrTypedFolderOrLogIsListedLikeAChosenOne() {
        QFETCH(QString, name);
        QFETCH(bool, typed);
        writeFixture(logs_->path());
        QWidget* window = panel_->window();
        const QString path = name.isEmpty() ? logs_->path() : logs_->filePath(name);

        QMimeData remote;
        // A web address is not a local path, so the window has to refuse it when the drag enters,
        // before anything is dropped.
        remote.setUrls({QUrl(QStringLiteral("https://example.org/logs"))});
        QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &refused);
        QVERIFY(!refused.isAccepted());

        if (typed) {
            auto* field = widget<QLineEdit>("PANEL_FOLDER");
            field->setFocus();
            field->setText(path);
            // Setting the text alone does not list anything; Return confirms it, as a person
            // typing would.
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QMimeData dropped;
            dropped.setUrls({QUrl::fromLocalFile(path)});
            // The events are made and sent by hand, so no real drag takes place. The window has to
            // accept both the entering drag and the drop.
            QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window, &drop);
            QVERIFY(drop.isAccepted());
        }

        // The listing starts after the key or the drop has been handled, so the case waits for the
        // count here and only then looks at the rest.
        QTRY_COMPARE_WITH_TIMEOUT(fileCount(), QStringLiteral("3 File(s)"), 30000);
        // For a log, the field shows the log's folder and not the path that was given.
        QCOMPARE(widget<QLineEdit>("PANEL_FOLDER")->text(), logs_->path());
        QCOMPARE(list()->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("00000003.LOG"));
        // A folder leaves no row current, while a log makes its own row current.
        const QTreeWidgetItem* current = list()->currentItem();
        if (name.isEmpty())
            QCOMPARE(current, nullptr);
        else
            QVERIFY(current != nullptr && current->text(1) == name);
        QVERIFY(dialogs_->choosers.isEmpty());
        verifyIdle();
        // The folder chooser then opens where the logs were.
        click("PANEL_BROWSE");
        QCOMPARE(dialogs_->choosers.size(), 1);
        QCOMPARE(dialogs_->choosers.first().startIn, logs_->path());
    }

    void aTypedPathThatIsNeitherFolderNorLogIsSaid() {
        scanFixture();
        auto* field = widget<QLineEdit>("PANEL_FOLDER");
        field->setText(logs_->filePath("no such folder"));
        QTest::keyClick(field, Qt::Key_Return);
        // The path may be looked at after the key press has returned. The short wait runs the
        // event loop, so that an emptied list would have been noticed by now.
        QTest::qWait(50);
        QCOMPARE(fileCount(), QStringLiteral("3 File(s)"));  // the list stays
        QVERIFY2(status().contains("neither a folder nor a log"), qPrintable(status()));
    }

    // The output folder chooser opens in the folder chosen in it last.
    void theOutputChooserOpensInTheLastOutputFolder() {
        scanFixture();
        tick("100");
        dialogs_->answers << out_->path();
        click("PANEL_CONVERT_SINGLE");
        dialogs_->answers << QString();  // cancelled
        click("PANEL_ONE_BIG_FILE");
        QCOMPARE(dialogs_->choosers.size(), 2);
        // No output folder had been chosen yet, so the first chooser is given no place to start.
        // The second starts in the folder of the run before it.
        QCOMPARE(dialogs_->choosers[0].startIn, QString());
        QCOMPARE(dialogs_->choosers[1].startIn, out_->path());
    }

#ifdef STROVIK_REPORT
    // "Battery Report…" proposes "<VIN> battery report <day>.html" in the
    // folder the last conversion wrote to, writes the page whole under the
    // name chosen (.html added) and opens it; when nothing can open it, it
    // says where the page is. Cancelled, it writes nothing.
    void theBatteryReportIsProposedWrittenAndOpened() {
        scanFixture();
        tick("100");
        dialogs_->answers << out_->path();
        click("PANEL_CONVERT_SINGLE");
        QTRY_VERIFY_WITH_TIMEOUT(!panel_->busy(), 30000);
        auto* report = widget<QPushButton>("BATTERY_REPORT");
        // The button is waited for, since it need not be ready as soon as the conversion ends.
        QTRY_VERIFY_WITH_TIMEOUT(report->isEnabled(), 30000);
        const QStringList before = QDir(out_->path()).entryList(QDir::Files);

        dialogs_->fileAnswers << QString();
        report->click();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs_->fileChoosers.size(), 1, 30000);
        // The proposed name has the VIN and the day of the second log, although only the first was
        // ticked. The report is thus not limited to the ticked logs.
        QCOMPARE(dialogs_->fileChoosers[0].startIn,
                 QDir(out_->path()).filePath("1ABCDEFGH12345678 battery report 2012-05-03.html"));
        QVERIFY(dialogs_->fileChoosers[0].onGuiThread);
        QCOMPARE(QDir(out_->path()).entryList(QDir::Files), before);
        QVERIFY(dialogs_->opened.isEmpty());

        struct Case {
            const char* answer;
            const char* written;
            bool opens;
        };
        // The first answer has no ending and gets .html added; the second has it already and must
        // not get it twice. The flag says whether the fake desktop manages to open the page, which
        // decides if a pop-up follows.
        for (const Case& c : {Case{"report", "report.html", true}, Case { "again.html", "again.html", false }}) {
            dialogs_->fileAnswers << out_->filePath(c.answer);
            dialogs_->documentsOpen = c.opens;
            const qsizetype popups = dialogs_->popups.size();
            const qsizetype asked = dialogs_->fileChoosers.size();
            report->click();
            // The chooser count was taken before the click and includes the cancelled chooser,
            // which opened nothing. Opened pages therefore lag one behind: with 1 chooser so far,
            // the first page makes 1 opened; with 2 so far, the second makes 2.
            QTRY_COMPARE_WITH_TIMEOUT(dialogs_->opened.size(), asked, 30000);
            const QString path = out_->filePath(c.written);
            QCOMPARE(dialogs_->opened.last(), path);
            QFile page(path);
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QByteArray bytes = page.readAll();
            QVERIFY(bytes.startsWith("<!DOCTYPE html>"));
            QVERIFY(bytes.contains("1ABCDEFGH12345678"));
            if (c.opens) {
                QCOMPARE(dialogs_->popups.size(), popups);
            } else {
                // The page is written either way. When it cannot be opened, one more pop-up gives
                // its path in the system's own spelling.
                QCOMPARE(dialogs_->popups.size(), popups + 1);
                QVERIFY2(dialogs_->popups.last().text.contains(QDir::toNativeSeparators(path)),
                         qPrintable(dialogs_->popups.last().text));
            }
        }
        // Nothing left under a temporary name.
        QStringList expected = before;
        expected << "again.html"
                 << "report.html";
        expected.sort();
        QCOMPARE(QDir(out_->path()).entryList(QDir::Files, QDir::Name), expected);
    }
#else
    void noBatteryReportInABuildWithoutIt() {
        QVERIFY(panel_->window()->findChild<QWidget*>("BATTERY_REPORT") == nullptr);
    }
#endif

    // The two conversion commands say what they write.
    void theConversionButtonsNameTheFormat() {
        auto* format = widget<QComboBox>("PANEL_FORMAT");
        // The first two formats are CSV and the third is the workbook; a build that offers only
        // two has nothing to test here.
        if (format->count() < 3) QSKIP("this build writes no workbooks");
        format->setCurrentIndex(2);
        QVERIFY(button("PANEL_CONVERT_SINGLE")->text().contains("Workbook"));
        QVERIFY(button("PANEL_ONE_BIG_FILE")->text().contains("Workbook"));
        for (int csv : {0, 1}) {
            format->setCurrentIndex(csv);
            QVERIFY(button("PANEL_CONVERT_SINGLE")->text().contains("CSV"));
            QVERIFY(button("PANEL_ONE_BIG_FILE")->text().contains("CSV"));
        }
    }

    // The messages are one line until one arrives; then they open. A new
    // folder starts clean: the last run's status goes.
    void messagesOpenWhenOneArrivesAndANewFolderStartsClean() {
        auto* box = widget<QPlainTextEdit>("PANEL_MESSAGES");
        auto* line = widget<QLineEdit>("PANEL_MESSAGES_LINE");
        QVERIFY(!box->isVisible());
        scanFixture();
        tick("100");
        dialogs_->answers << out_->path();
        click("PANEL_CONVERT_SINGLE");
        QVERIFY(box->isVisible());
        // The single line repeats a piece of what the box holds, so a message can be read even
        // while the box is folded.
        QVERIFY2(!line->text().isEmpty() && box->toPlainText().contains(line->text()), qPrintable(line->text()));
        QVERIFY(status().startsWith("Done"));
        // Folded at will, and open again at will.
        auto* toggle = widget<QToolButton>("PANEL_MESSAGES_TOGGLE");
        toggle->click();
        QVERIFY(!box->isVisible());
        toggle->click();
        QVERIFY(box->isVisible());
        scanFixture();
        // The second scan is of the same folder, yet the "Done" text and the button that opens the
        // output folder both have to go.
        QCOMPARE(status(), QStringLiteral("Ready"));
        QVERIFY(!widget<QPushButton>("PANEL_OPEN_OUTPUT")->isVisible());
    }

    void noBusyLookBeforeTheFirstFileNorAfterTheRun_data() {
        QTest::addColumn<bool>("scan");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<bool>("convert");  // false: the output folder chooser is cancelled
        QTest::newRow("no folder scanned") << false << "" << false;
        QTest::newRow("nothing ticked") << true << "000" << false;
        QTest::newRow("output folder cancelled") << true << "110" << false;
        QTest::newRow("converted") << true << "110" << true;
    }

    void noBusyLookBeforeTheFirstFileNorAfterTheRun() {
        QFETCH(bool, scan);
        QFETCH(QString, marks);
        QFETCH(bool, convert);
        if (scan) scanFixture();
        tick(marks);
        if (convert) dialogs_->answers << out_->path();
        QStringList behindDialogs;
        // Set after the scan, so its folder chooser is not recorded. From here on, each dialog
        // notes how the status row looks while it is up.
        dialogs_->whileShown = [&](const DialogCall& call) { behindDialogs << call.title + ": " + statusLook(); };
        QStringList whileConverting;
        connect(widget<QProgressBar>("PANEL_PROGRESS"), &QProgressBar::valueChanged, this,
                [&] { whileConverting << statusLook(); });
        click("PANEL_CONVERT_SINGLE");

        QVERIFY(!behindDialogs.isEmpty());
        // Even a run that goes on to convert must still look idle behind its output chooser; the
        // bar and Cancel appear with the first file and not before.
        for (const QString& look : behindDialogs) QVERIFY2(look.endsWith(": Ready"), qPrintable(look));
        QCOMPARE(statusLook().endsWith("+bar") || statusLook().endsWith("+cancel"), false);
        if (convert) {
            QVERIFY(!whileConverting.isEmpty());
            // The bar moves with the bytes of the first log read.
            QVERIFY2(whileConverting.first().startsWith("Converting 1 of 2: 00000003.LOG"),
                     qPrintable(whileConverting.first()));
            for (const QString& look : whileConverting) QVERIFY2(look.endsWith(" +bar +cancel"), qPrintable(look));
            QVERIFY2(status().startsWith("Done"), qPrintable(status()));
        } else {
            // A run that was refused or cancelled at the chooser wrote nothing and leaves no trace
            // in the status.
            QCOMPARE(status(), QStringLiteral("Ready"));
        }
        verifyIdle();
    }

    void severalJobsGiveWhatOneJobGives_data() {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("naming");
        QTest::addColumn<QString>("vin");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("missing");  // a log removed after the scan
        QTest::addColumn<bool>("outputIsAFile");
        QTest::newRow("date and time") << false << 0 << ""
                                       << "111"
                                       << "" << false;
        QTest::newRow("VIN, kind, date and time") << false << 1 << "USERVIN0000000001"
                                                  << "111"
                                                  << "" << false;
        QTest::newRow("complete, two of three") << false << 2 << ""
                                                << "101"
                                                << "" << false;
        QTest::newRow("one log, shared") << false << 0 << ""
                                         << "001"
                                         << "" << false;
        // The missing log is deleted between the scan and the run, so each job count has to deal
        // with it in the same way, down to the messages.
        QTest::newRow("a log gone since the scan") << false << 0 << ""
                                                   << "111"
                                                   << "00000001.DRV" << false;
        QTest::newRow("output file cannot be opened") << false << 0 << ""
                                                      << "111"
                                                      << "" << true;
        QTest::newRow("batch") << true << 0 << "USERVIN0000000001"
                               << "111"
                               << "" << false;
        QTest::newRow("batch, a log gone") << true << 0 << ""
                                           << "111"
                                           << "00000002.CHG" << false;
    }

    // Any job count leaves the same files, bytes, messages, pop-ups and
    // status: 2 writes two logs at once, 4 (more jobs than logs) shares
    // each log among the jobs.
    void severalJobsGiveWhatOneJobGives() {
        QFETCH(bool, batch);
        QFETCH(int, naming);
        QFETCH(QString, vin);
        QFETCH(QString, marks);
        QFETCH(QString, missing);
        QFETCH(bool, outputIsAFile);
        const RunOutcome one = runWithJobs(1, batch, naming, vin, marks, missing, outputIsAFile);
        QVERIFY(!one.status.isEmpty());
        // Guards against a hollow pass: two runs that both did nothing would compare equal. The
        // one-job run must have left files, or a pop-up where the output cannot be opened.
        QVERIFY(outputIsAFile ? !one.popups.isEmpty() : !one.files.isEmpty());
        for (unsigned jobs : {2u, 4u}) {
            const RunOutcome several = runWithJobs(jobs, batch, naming, vin, marks, missing, outputIsAFile);
            // The names are compared first, then the bytes file by file, so a failure names the
            // file that differs and does not print the contents.
            QCOMPARE(several.files.keys(), one.files.keys());
            for (const QString& name : one.files.keys())
                QVERIFY2(several.files.value(name) == one.files.value(name), qPrintable(name));
            QCOMPARE(several.messages, one.messages);
            QCOMPARE(several.popups, one.popups);
            QCOMPARE(several.status, one.status);
        }
    }

    // With several logs written at once, Cancel stops those under way inside
    // them: every file left is complete, under its own name, nothing else
    // is left, and the messages name each and say how many were kept.
    void cancelWithSeveralJobsKeepsOnlyWholeFiles() {
        panel_->setJobs(2);
        scanFixture();
        tick("111");
        dialogs_->answers << out_->path();
        QString statusAfterCancel;
        auto* cancel = widget<QPushButton>("PANEL_CANCEL");
        // The click waits until the bar stands at 1 or more. The look at isEnabled keeps the
        // handler from clicking while Cancel is dimmed.
        connect(widget<QProgressBar>("PANEL_PROGRESS"), &QProgressBar::valueChanged, this, [&](int value) {
            if (value < 1 || !cancel->isEnabled()) return;
            QTest::mouseClick(cancel, Qt::LeftButton);
            statusAfterCancel = status();
        });
        click("PANEL_CONVERT_SINGLE");

        QCOMPARE(statusAfterCancel, QStringLiteral("Cancelling…"));
        QVERIFY(status().startsWith("Cancelled"));
        const QStringList left = QDir(out_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        // The workers run ahead of the progress, so how many of these small
        // logs were done before the stop (none up to all three) is theirs
        // to say.
        const QStringList names{"2012-05-02 08-30-00.csv", "2012-05-03 14-22-10.csv", "2012-05-04 09-00-00.csv"};
        // The files left must match the names from the first one on, with no gap. If two were
        // kept, they have to be the first and the second; the second alone would fail at index 0.
        for (int i = 0; i < left.size(); ++i) {
            QCOMPARE(left.at(i), names.at(i));
            QCOMPARE(csvLines(out_->path() + "/" + names.at(i)), 1 + kListed[i].rows);
            QVERIFY2(messages().contains(names.at(i) + "\n"), qPrintable(messages()));
        }
        QVERIFY2(messages().contains(QStringLiteral("Conversion cancelled after %1 of 3 file(s).").arg(left.size())),
                 qPrintable(messages()));
        verifyIdle();
    }

    void runEndSaysWhatWasWrittenWhere_data() {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("summary");  // %1: the output folder
        // The missing log counts apart from the others: of three ticked, 2 are reported as written
        // and 1 as not opened. In a batch there is no file of its own to speak of, so the wording
        // differs.
        QTest::newRow("one CSV per log, a log gone since the scan")
            << false
            << "Done: 2 CSV files written to %1\n1 log could not be opened: its CSV file holds only the header";
        QTest::newRow("batch") << true
                               << "Done: \"VIN BATCH.csv\" written to %1\n"
                                  "1 log could not be opened: nothing of it is in the batch file";
    }

    void runEndSaysWhatWasWrittenWhere() {
        QFETCH(bool, batch);
        QFETCH(QString, summary);
        OpenedUrls opened;
        // Links to local folders go to the local object instead of the desktop, so the test opens
        // no file manager and can see which folder was asked for.
        QDesktopServices::setUrlHandler("file", &opened, "open");
        scanFixture();
        tick("111");
        // Removed after it was listed and ticked, so it is the run that finds it gone, not the
        // scan.
        QVERIFY(QFile::remove(logs_->path() + "/00000002.CHG"));
        auto* openOutput = widget<QPushButton>("PANEL_OPEN_OUTPUT");
        QVERIFY(!openOutput->isVisible());
        dialogs_->answers << out_->path();
        click(batch ? "PANEL_ONE_BIG_FILE" : "PANEL_CONVERT_SINGLE");

        QCOMPARE(status(), summary.arg(out_->path()));
        QVERIFY(openOutput->isVisible() && openOutput->isEnabled());
        QTest::mouseClick(openOutput, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(out_->path())});
        verifyIdle();
    }

    void everyMnemonicIsUnique() {
        QMap<QChar, QStringList> owners;
        auto add = [&](const QString& text, const QString& owner) {
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text.at(i) != '&') continue;
                // A double ampersand is a literal one on a label, so both characters are skipped.
                // The first single one gives the mnemonic and ends the search: "Convert &Each Log"
                // yields E. Letters are stored in upper case, as Alt with e and with E is the same
                // shortcut.
                if (text.at(i + 1) == '&') {
                    ++i;
                    continue;
                }
                owners[text.at(i + 1).toUpper()] << owner;
                return;
            }
        };
        QWidget* window = panel_->window();
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            add(button->text(), button->objectName());
        // A label's mnemonic works by passing the focus to its buddy, so a label without one
        // claims no key and is left out.
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() != nullptr) add(label->text(), label->objectName());
        for (QGroupBox* box : window->findChildren<QGroupBox*>()) add(box->title(), box->objectName());
        for (QTabWidget* pages : window->findChildren<QTabWidget*>())
            for (int i = 0; i < pages->count(); ++i) add(pages->tabText(i), pages->widget(i)->objectName());
        // Without this lower limit, a walk that found no controls would pass the check below with
        // an empty map.
        QVERIFY2(owners.size() >= 12, "the walk found too few mnemonics");
        // Each letter may have one owner. A clash is reported with the key and the names of all
        // the controls that share it.
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            QVERIFY2(it.value().size() == 1,
                     qPrintable(QStringLiteral("Alt+%1: %2").arg(it.key(), it.value().join(", "))));

        // Alt+N is None's alone: it unticks.
        scanFixture();
        tick("111");
        activate();
        QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
        // The shortcut has to untick all three rows, and the case allows time for that instead of
        // expecting it directly after the key press.
        QTRY_COMPARE_WITH_TIMEOUT(checkMarks(), QStringLiteral("000"), 30000);
        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), widget<QComboBox>("PANEL_NAMING"));
    }

    void closingDuringARunAsksWhetherToCancelAndQuit_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("cancel and quit") << true;
        QTest::newRow("keep converting") << false;
    }

    void closingDuringARunAsksWhetherToCancelAndQuit() {
        QFETCH(bool, yes);
        scanFixture();
        tick("111");
        dialogs_->answers << out_->path();
        // The answer is queued here and used later, when the close event during the run brings up
        // the question.
        dialogs_->yesAnswers << yes;
        QSignalSpy quit(panel_.get(), &MainPanel::quitRequested);
        bool closeWaited = false;
        QString statusAfterAnswer;
        connect(widget<QPlainTextEdit>("PANEL_MESSAGES"), &QPlainTextEdit::textChanged, this, [&] {
            // As the second file is opened.
            if (!statusAfterAnswer.isEmpty() || messages().count('\n') != 2) return;
            QCloseEvent close;
            QApplication::sendEvent(panel_->window(), &close);
            // Whatever the answer, the window must still be there and no quit may have been asked
            // for. With yes, closeDuringRun only notes the wish and stops the run; convert sends
            // the quit after the run has ended and the commands are released.
            closeWaited = !close.isAccepted() && panel_->window()->isVisible() && quit.isEmpty();
            statusAfterAnswer = status();
        });
        click("PANEL_CONVERT_SINGLE");

        QCOMPARE(dialogs_->questions.size(), 1);
        QCOMPARE(dialogs_->questions.first().title, QStringLiteral("Conversion Running"));
        QVERIFY(dialogs_->questions.first().onGuiThread);
        QVERIFY2(closeWaited, "the window stays until the run is over");
        QCOMPARE(quit.size(), yes ? 1 : 0);
        // With yes, the first file was already whole and the second was stopped inside, which
        // leaves 1. With no, the run goes on and all 3 are written.
        QCOMPARE(QDir(out_->path()).entryList(QDir::Files).size(), yes ? 1 : 3);
        if (yes) {
            // The run reports bytes, so it stops inside the file.
            QCOMPARE(statusAfterAnswer, QStringLiteral("Cancelling, then quitting…"));
            QVERIFY(status().startsWith("Cancelled"));
        }
        verifyIdle();
    }

    void tickedCountStandsBesideTheFileCount() {
        // With no folder scanned there is nothing to count, so the label is empty and does not
        // read "0 of 0 ticked".
        QCOMPARE(ticked(), QString());
        scanFixture();
        QCOMPARE(ticked(), QStringLiteral("0 of 3 ticked"));
        tick("010");
        QCOMPARE(ticked(), QStringLiteral("1 of 3 ticked"));
        click("PANEL_SELECT_ALL");
        QCOMPARE(ticked(), QStringLiteral("3 of 3 ticked"));
        QCOMPARE(fileCount(), QStringLiteral("3 File(s)"));

        // The space bar over a selection of several logs ticks them all.
        click("PANEL_CLEAR_ALL");
        list()->setFocus();
        list()->setCurrentItem(list()->topLevelItem(0));
        // The first row is selected by being made current and the third is added to it. The row
        // between them must stay unticked, which gives "101".
        list()->topLevelItem(2)->setSelected(true);
        QTest::keyClick(list(), Qt::Key_Space);
        QCOMPARE(checkMarks(), QStringLiteral("101"));
        QCOMPARE(ticked(), QStringLiteral("2 of 3 ticked"));

        click("PANEL_BROWSE");  // cancelled: the list empties
        QCOMPARE(ticked(), QString());
    }

    void focusReturnsWhereItWasAfterAPopUpOrCancel() {
        scanFixture();
        activate();
        auto* convert = button("PANEL_CONVERT_SINGLE");
        auto* folder = widget<QLineEdit>("PANEL_FOLDER");
        auto* cancel = widget<QPushButton>("PANEL_CANCEL");

        click("PANEL_CONVERT_SINGLE");  // nothing ticked
        QCOMPARE(dialogs_->popups.size(), 1);
        // Disabling the control that has the focus makes Qt move the focus elsewhere. The convert
        // button is dimmed during the command, so the panel has to give the focus back once the
        // pop-up has closed.
        QCOMPARE(QApplication::focusWidget(), convert);

        tick("111");
        dialogs_->answers << out_->path();
        QWidget* focusWhenCancelled = nullptr;
        connect(widget<QProgressBar>("PANEL_PROGRESS"), &QProgressBar::valueChanged, this, [&](int value) {
            if (value < 1 || !cancel->isEnabled()) return;
            QTest::mouseClick(cancel, Qt::LeftButton);
            focusWhenCancelled = QApplication::focusWidget();
        });
        click("PANEL_CONVERT_SINGLE");
        QVERIFY(status().startsWith("Cancelled"));
        // Taken inside the run, while the button is dimmed. It proves that the focus really was
        // away, so that the next check tests a return and not a focus that had stayed put.
        QVERIFY2(focusWhenCancelled != convert, "the focus had left the button");
        QCOMPARE(QApplication::focusWidget(), convert);
        QVERIFY(!folder->hasFocus());
    }
};

// Runs the whole class with the usual Qt Test arguments and returns 0 when nothing failed. The
// cases build widgets, so the caller must have created a QApplication first.
int runMainPanelTests(int argc, char** argv) {
    MainPanelTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "main_panel_test.moc"
