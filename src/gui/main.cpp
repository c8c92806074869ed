// strovik [FOLDER [LOG]]: the window; FOLDER, when given, is listed at
// start-up as if it had been chosen with the folder command, and LOG (a file
// name in it) is selected so that its ride shows. strovik --version and
// --help print and exit, without needing a display.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include "core/platform/interrupt_cleanup.hpp"
#include "core/platform/standard_streams.hpp"
#include "gui/app_shell.hpp"
#include "gui/dialog_layer.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: strovik [FOLDER [LOG]]\n"
    "       strovik --help | --version\n"
    "\n"
    "Opens the window that converts motorcycle logs (.LOG, .DRV, .CHG) into CSV.\n"
    "FOLDER is listed at start-up as if chosen with Choose Log Folder; LOG, a log\n"
    "in it, is selected so that its ride shows.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n";

}  // namespace

int main(int argc, char* argv[]) {
    // Options are answered before any display is needed; a word that looks
    // like an option is never taken for a folder name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--version") {
            std::printf("strovik %s\n", STROVIK_VERSION);
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--") break;
        if (arg.size() > 1 && arg.front() == '-') {
            std::fprintf(stderr, "strovik: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    // Before anything is opened (see standard_streams.hpp); Ctrl-C or a
    // termination request removes the CSV files not yet complete.
    strovik::platform::guardStandardStreams();
    strovik::platform::installInterruptCleanup();
    // A start-up that fails (no display, no platform plugin) ends with -1
    // and says nothing, as a missing panel file does; Qt's own complaints
    // while it looks for a platform are not ours to show.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type == QtFatalMsg) std::_Exit(-1);
        });
    QApplication app(argc, argv);
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.strovik.Strovik"));
    qInstallMessageHandler(previous);
    // Qt takes the locale from the environment; CSV numbers must not.
    std::setlocale(LC_NUMERIC, "C");
    // The quit command alone ends the program (the close box goes through it).
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList args = QApplication::arguments();
    args.removeOne(QStringLiteral("--"));
    const QString startFolder = args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath() : QString();
    const QString startLog = args.size() > 2 ? QFileInfo(args.at(2)).fileName() : QString();

    strovik::gui::QtDialogLayer dialogs;
    const QString panelFile = strovik::gui::findPanelFile(QApplication::applicationDirPath());
    return strovik::gui::runStrovik(panelFile, startFolder, dialogs, startLog);
}
