// Times the window's conversion of a folder of logs, driven offscreen as a
// person would drive it: scan the folder, tick every log, convert into an
// output folder. Prints the seconds from the click to the end of the run.
//
//   strovik_window_bench LOG_FOLDER OUT_FOLDER JOBS [batch]
//
// With "book" instead, times the folder command until the list is shown
// and until its ride book columns are filled (OUT_FOLDER is not used), and
// for comparison the same labels put into a plain list as the window's list
// was before it became a table.
//
//   strovik_window_bench LOG_FOLDER - JOBS book

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QStringList>
#include <QWidget>

#include "core/app/folder_scan.hpp"
#include "gui/book/book_filler.hpp"
#include "gui/dialog_layer.hpp"
#include "gui/main_panel.hpp"
#include "gui/panel_port.hpp"
#include "testing/fake_ui_port.hpp"

namespace {

// Answers the folder choosers from a list; any pop-up is a failed run.
class ScriptedDialogs final : public strovik::gui::DialogLayer {
public:
    void showMessage(QWidget*, const QString& title, const QString& text) override {
        std::fprintf(stderr, "pop-up: %s: %s\n", qPrintable(title), qPrintable(text));
        popups = true;
    }
    QString chooseDirectory(QWidget*, const QString&, bool, const QString&) override {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    bool ask(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return false; }
    // The benchmark writes no report: the chooser is always cancelled.
    QString chooseFileToWrite(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool openDocument(const QString&) override { return false; }

    QStringList answers;
    bool popups = false;
};

double secondsSince(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e9; }

int timeBook(strovik::gui::MainPanel& panel, ScriptedDialogs& dialogs, const QString& folder) {
    using strovik::gui::BookFiller;
    QEventLoop filled;
    QObject::connect(panel.bookFiller(), &BookFiller::finished, &filled, &QEventLoop::quit);
    dialogs.answers << folder;
    QElapsedTimer clock;
    clock.start();
    panel.browseButtonCb();
    const double listed = secondsSince(clock);
    if (panel.bookFiller()->filling()) filled.exec();
    const double done = secondsSince(clock);

    // The scan alone, and the same labels in a plain list, one item each,
    // as the list was filled before it became a table.
    strovik::AppState scanned;
    strovik::testing::FakeUiPort port;
    clock.restart();
    static_cast<void>(strovik::scanLogFolder(scanned, strovik::gui::toPath(folder), port));
    const double scan = secondsSince(clock);
    QListWidget plain;
    plain.show();
    clock.restart();
    for (const strovik::LogFileEntry& entry : panel.state().fileNameList) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.label()), &plain);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, QString::fromStdString(entry.fileName));
    }
    const double plainFill = secondsSince(clock);
    // And the window's own table filled again, by a rescan of the same
    // folder (its filling stopped at once), to compare under the same load.
    dialogs.answers << folder;
    clock.restart();
    panel.browseButtonCb();
    const double relisted = secondsSince(clock);
    panel.bookFiller()->stop();
    std::printf("book logs=%zu jobs=%u listed=%.3f filled=%.3f scan=%.3f plain_list_fill=%.3f relisted=%.3f\n",
                panel.state().fileNameList.size(), panel.jobs(), listed, done, scan, plainFill, relisted);
    // 2048 logs bring the file limit's pop-up, which is no failure here.
    return 0;
}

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
    const bool book = args.size() > 4 && args.at(4) == "book";
    ScriptedDialogs dialogs;
    std::unique_ptr<strovik::gui::MainPanel> panel = strovik::gui::MainPanel::load(
        QDir(QCoreApplication::applicationDirPath()).filePath("strovik.ui"), dialogs);
    if (!panel) return 2;
    panel->setJobs(args.at(3).toUInt());
    panel->window()->show();
    if (book) return timeBook(*panel, dialogs, args.at(1));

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
