/*
 * Tests the start and end of the program in two ways. Some tests call findPanelFile or runStrovik
 * within this process, with FakeDialogs recording what would have been asked. Others start the
 * built executable as a child process and look at its exit code and its two output streams, which
 * shows what a caller in a shell would see. Where a run has to end by itself, a timer set
 * beforehand acts on the panel from inside the event loop.
 */
#include "gui/app_shell.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "gui/gui_test_support.hpp"

namespace strovik::gui {

using namespace testing;

namespace {

// Empty when the file cannot be read; the check on PANEL_LOGLIST in the data function then fails.
QByteArray realPanelText() {
    QFile file(realPanelFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// runStrovik keeps its panel to itself, so the tests look for it among the application's top-level
// windows. Null means that none is visible, which is also how they check that a panel was not
// shown or has gone.
QWidget* shownPanel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "strovikPanel" && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

class AppShellTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the one of the same name without "_data" and runs that once for
    // each row.
    void unusablePanelFileEndsStartUpWithMinusOne_data() {
        QTest::addColumn<QByteArray>("panelText");  // empty: no panel file at all
        const QByteArray real = realPanelText();
        // replace() changes nothing when its text is not found, and the row below would then hold
        // a usable panel.
        QVERIFY(real.contains("PANEL_LOGLIST"));
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a panel file") << QByteArray("this is not XML");
        // replace() edits in place, so each row works on its own copy and has one defect only.
        QTest::newRow("a control missing") << QByteArray(real).replace("\"PANEL_LOGLIST\"", "\"someList\"");
        QTest::newRow("a command without a button")
            << QByteArray(real).replace("<string>QuitCmdCb</string>", "<string></string>");
        QTest::newRow("a button for an unknown command")
            << QByteArray(real).replace("<string>selectAllCb</string>", "<string>noSuchCb</string>");
    }

    void unusablePanelFileEndsStartUpWithMinusOne() {
        QFETCH(QByteArray, panelText);
        QTemporaryDir dir;
        const QString panelFile = dir.filePath("strovik.ui");
        // The file is closed at the end of this block, so its text is on disk before runStrovik
        // reads it.
        if (!panelText.isEmpty()) {
            QFile file(panelFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(panelText);
        }
        FakeDialogs dialogs;
        QCOMPARE(runStrovik(panelFile, QString(), dialogs), -1);
        // A failed load must leave it to the caller to report: no popup and no folder chooser.
        QVERIFY(dialogs.popups.isEmpty() && dialogs.choosers.isEmpty());
        QCOMPARE(shownPanel(), nullptr);
    }

    void programWithoutItsPanelFileExitsWithMinusOneSilently() {
        // A copy of the program in a folder that holds no panel file.
        QTemporaryDir dir;
        const QString program = dir.filePath("strovik");
        QVERIFY(QFile::copy(QStringLiteral(STROVIK_EXECUTABLE), program));
        // Qt itself complains when the session's runtime folder is unset;
        // a desktop session always has one.
        QTemporaryDir runtimeDir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY(process.waitForFinished(30000));
        // Checked first, because the exit code means something only if the process did not crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 255);  // -1 as an exit status
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    void panelFileIsFoundBesideTheProgramOrInTheInstalledDataFolder_data() {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected");  // relative to the program's folder
        // Written as findPanelFile will return it once joined to the program's folder and cleaned.
        const QString installed = QDir::cleanPath(QStringLiteral(STROVIK_DATA_DIR_FROM_BIN "/") + kPanelFileName);
        QTest::newRow("a build tree") << true << false << QString(kPanelFileName);
        QTest::newRow("an installed tree") << false << true << installed;
        QTest::newRow("both: the one beside wins") << true << true << QString(kPanelFileName);
        QTest::newRow("neither: beside, which fails to load") << false << false << QString(kPanelFileName);
    }

    void panelFileIsFoundBesideTheProgramOrInTheInstalledDataFolder() {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, expected);
        QTemporaryDir prefix;
        const QDir bin(prefix.filePath("usr/bin"));
        // A QDir is only a path; the folder itself has to be made before anything is copied into
        // it.
        QVERIFY(bin.mkpath("."));
        const QString installedFile = QDir::cleanPath(bin.filePath(STROVIK_DATA_DIR_FROM_BIN "/") + kPanelFileName);
        if (installed) {
            // QFile::copy does not create missing folders.
            QVERIFY(QDir().mkpath(QFileInfo(installedFile).path()));
            QVERIFY(QFile::copy(realPanelFile(), installedFile));
        }
        if (beside) QVERIFY(QFile::copy(realPanelFile(), bin.filePath(kPanelFileName)));
        // With a data folder of ../share/strovik, the expected path joins to
        // usr/bin/../share/strovik/strovik.ui and is cleaned to usr/share/strovik/strovik.ui.
        QCOMPARE(findPanelFile(bin.path()), QDir::cleanPath(bin.filePath(expected)));
    }

    // Options are answered and the program ends, without a display and
    // without taking the option for a folder name.
    void optionsArePrintedWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("outputStart");
        QTest::addColumn<QByteArray>("errorStart");
        QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("strovik " STROVIK_VERSION "\n")
                                 << QByteArray();
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: strovik [FOLDER [LOG]]\n")
                              << QByteArray();
        QTest::newRow("short help after a folder")
            << QStringList{"/tmp", "-h"} << 0 << QByteArray("Usage: strovik [FOLDER [LOG]]\n") << QByteArray();
        QTest::newRow("unknown option") << QStringList{"--nope"} << 2 << QByteArray()
                                        << QByteArray("strovik: unknown option --nope\nUsage: strovik");
    }

    void optionsArePrintedWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, outputStart);
        QFETCH(QByteArray, errorStart);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child would otherwise inherit the display, or the platform plugin, that this test
        // run uses.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(STROVIK_EXECUTABLE), arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), exitCode);
        const QByteArray output = process.readAllStandardOutput();
        const QByteArray error = process.readAllStandardError();
        // Every array starts with an empty one, so the second condition is needed: a stream
        // expected to be empty must be empty, and one expected to have text must have some.
        QVERIFY2(output.startsWith(outputStart) && (outputStart.isEmpty() == output.isEmpty()), output.constData());
        QVERIFY2(error.startsWith(errorStart) && (errorStart.isEmpty() == error.isEmpty()), error.constData());
        // The other rows give only the beginning of the text; the version line must match to its
        // end.
        if (arguments.first() == "--version") QCOMPARE(output, outputStart);
    }

    void programWithoutADisplayExitsWithMinusOneSilently() {
        QTemporaryDir runtimeDir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, since a value such as "offscreen" would let the program start
        // without a display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(STROVIK_EXECUTABLE), {});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 255);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    void quitCommandEndsTheRunWithZero() {
        FakeDialogs dialogs;
        // runStrovik blocks until the quit, so the click has to be queued before the call. The
        // timer fires once events are handled.
        QTimer::singleShot(0, [] {
            if (QWidget* panel = shownPanel())
                QTest::mouseClick(panel->findChild<QPushButton*>("PANEL_QUIT"), Qt::LeftButton);
        });
        QCOMPARE(runStrovik(realPanelFile(), QString(), dialogs), 0);
        QCOMPARE(shownPanel(), nullptr);
    }

    void closeBoxQuitsLikeTheQuitCommand() {
        FakeDialogs dialogs;
        QTimer::singleShot(0, [] {
            // close() sends the window the same close event as its close box does.
            if (QWidget* panel = shownPanel()) panel->close();
        });
        QCOMPARE(runStrovik(realPanelFile(), QString(), dialogs), 0);
    }

    void folderNamedAtStartUpIsListed() {
        QTemporaryDir logs;
        writeFixture(logs.path());
        FakeDialogs dialogs;
        QString countSeen;
        QTimer poll;
        int ticks = 0;
        // The folder is scanned after the loop has started, so the count is polled. Ticks before
        // the panel is visible are not counted towards the limit.
        connect(&poll, &QTimer::timeout, [&] {
            QWidget* panel = shownPanel();
            if (panel == nullptr) return;
            // Kept at each tick, so that after giving up the comparison below fails with the last
            // text shown.
            countSeen = panel->findChild<QLineEdit*>("PANEL_FILECOUNT")->text();
            // Give up after some five seconds rather than hang.
            if (countSeen == "3 File(s)" || ++ticks > 500)
                QTest::mouseClick(panel->findChild<QPushButton*>("PANEL_QUIT"), Qt::LeftButton);
        });
        poll.start(10);
        QCOMPARE(runStrovik(realPanelFile(), logs.path(), dialogs), 0);
        QCOMPARE(countSeen, QStringLiteral("3 File(s)"));
        // The folder came from the argument, so nobody was asked to choose one.
        QVERIFY(dialogs.choosers.isEmpty());
    }
};

// Returns 0 when every test passed. The tests open widgets, so the caller must have a
// QApplication.
int runAppShellTests(int argc, char** argv) {
    AppShellTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "app_shell_test.moc"
