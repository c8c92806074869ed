// Times the window's conversion of a folder of logs, driven offscreen as a
// person would drive it: scan the folder, tick every log, convert into an
// output folder. Prints the seconds from the click to the end of the run.
//
//   strovik_window_bench LOG_FOLDER OUT_FOLDER JOBS [batch]

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include "gui/dialog_layer.hpp"
#include "gui/main_panel.hpp"

namespace {

// Answers the folder choosers from a list; any pop-up is a failed run.
class ScriptedDialogs final : public strovik::gui::DialogLayer {
public:
    void showMessage(QWidget*, const QString& title, const QString& text) override {
        std::fprintf(stderr, "pop-up: %s: %s\n", qPrintable(title), qPrintable(text));
        popups = true;
    }
    QString chooseDirectory(QWidget*, const QString&, bool) override {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    bool ask(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return false; }

    QStringList answers;
    bool popups = false;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: strovik_window_bench LOG_FOLDER OUT_FOLDER JOBS [batch]\n");
        return 2;
    }
    const bool batch = args.size() > 4 && args.at(4) == "batch";
    ScriptedDialogs dialogs;
    std::unique_ptr<strovik::gui::MainPanel> panel = strovik::gui::MainPanel::load(
        QDir(QCoreApplication::applicationDirPath()).filePath("strovik.ui"), dialogs);
    if (!panel) return 2;
    panel->setJobs(args.at(3).toUInt());
    panel->window()->show();

    dialogs.answers << args.at(1);
    panel->browseButtonCb();
    panel->selectAllCb();
    QDir().mkpath(args.at(2));
    dialogs.answers << args.at(2);
    QElapsedTimer clock;
    clock.start();
    if (batch)
        panel->oneBigFileCb();
    else
        panel->convertSingleCb();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    std::printf("%s jobs=%u seconds=%.3f\n", batch ? "batch" : "single", panel->jobs(), seconds);
    return dialogs.popups ? 1 : 0;
}
