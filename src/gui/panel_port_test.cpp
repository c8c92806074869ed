/*
 * Plays a conversion from a worker thread into a PanelPort and a RunStatusView, while the test
 * thread keeps the event loop turning and waits for the last figures. It then stops the run's
 * token and checks that reading and the naming of files both cease, until beginRun is given a
 * fresh token.
 */
#include "gui/panel_port.hpp"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include "gui/gui_test_support.hpp"

namespace strovik::gui {

using namespace testing;

// The bytes a conversion reads arrive from its worker thread, far more
// often than a window can paint them.
class PanelPortTest : public QObject {
    Q_OBJECT

private slots:
    void bytesCountedByAWorkerShowTheLatestAndCancelStopsThem() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* messages = new QPlainTextEdit;
        auto* text = new QLabel;
        auto* bar = new QProgressBar;
        auto* cancel = new QPushButton;
        auto* open = new QPushButton;
        for (QWidget* w : std::initializer_list<QWidget*>{messages, text, bar, cancel, open}) layout->addWidget(w);
        RunStatusView status({text, bar, cancel, open});
        FakeDialogs dialogs;
        PanelPort port({&window, messages, &status}, dialogs);
        window.show();

        ReadToken token;
        port.beginRun(token);
        constexpr std::uint64_t kSize = 100'000'000;
        constexpr int kReports = 20000;
        token.setSize(kSize);
        bool allAnsweredGoOn = true;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            port.conversionProgress(0, 1, "00000001.DRV");
            LogRead log(token, kSize, "00000001.DRV");
            // Each step is 100,000,000 / 20,000 = 5,000 bytes, with no remainder, so the last
            // report is exactly kSize and the bar can reach 1000.
            for (int i = 1; i <= kReports; ++i)
                allAnsweredGoOn = log.goOn(kSize / kReports * static_cast<std::uint64_t>(i)) && allAnsweredGoOn;
        }));
        worker->start();
        // Waiting this way runs the event loop, so the window handles what the worker sends
        // meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 30000);
        // The worker may end before its last figure is shown, so the bar gets a wait of its own.
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 1000, 30000);
        QVERIFY(allAnsweredGoOn);
        QCOMPARE(text->text(), QStringLiteral("Converting 1 of 1: 00000001.DRV, 100.0 MB of 100.0 MB read (100 %)"));

        // Cancel stops the next block read, and no file is shown as started
        // after it; the next run has a token of its own.
        token.stop();
        LogRead next(token, kSize, "00000002.DRV");
        QVERIFY(!next.goOn(1));
        QVERIFY(next.cutShort());
        port.conversionProgress(1, 2, "00000002.DRV");
        QVERIFY(!text->text().contains("00000002.DRV"));
        ReadToken nextRun;
        port.beginRun(nextRun);
        // The same call that was ignored after the stop is now shown, at once and without a wait.
        port.conversionProgress(1, 2, "00000002.DRV");
        QVERIFY(text->text().contains("00000002.DRV"));
        QCoreApplication::processEvents();
    }
};

int runPanelPortTests(int argc, char** argv) {
    PanelPortTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "panel_port_test.moc"
