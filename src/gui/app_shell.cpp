/*
 * Locates the panel file and runs the window on it until the quit command. runStrovik owns the
 * panel, so the window is gone once it returns.
 */
#include "gui/app_shell.hpp"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QWidget>

#include "gui/main_panel.hpp"

namespace strovik::gui {

QString findPanelFile(const QString& executableDir) {
    const QDir bin(executableDir);
    const QString beside = bin.filePath(kPanelFileName);
    if (QFileInfo::exists(beside)) return beside;
    const QString installed = QDir(bin.filePath(QStringLiteral(STROVIK_DATA_DIR_FROM_BIN))).filePath(kPanelFileName);
    if (QFileInfo::exists(installed)) return QDir::cleanPath(installed);
    return beside;
}

int runStrovik(const QString& panelFile, const QString& startFolder, DialogLayer& dialogs, const QString& startLog) {
    std::unique_ptr<MainPanel> panel = MainPanel::load(panelFile, dialogs);
    if (!panel) return -1;

    QEventLoop loop;
    // Connected before the loop starts, so that a quit request ends exec().
    QObject::connect(panel.get(), &MainPanel::quitRequested, &loop, &QEventLoop::quit);
    panel->window()->show();
    // The folder is opened later, as exec() has yet to run; startLog without a folder is ignored.
    if (!startFolder.isEmpty() && startLog.isEmpty()) panel->openFolderLater(startFolder);
    if (!startFolder.isEmpty() && !startLog.isEmpty()) panel->openFolderLater(startFolder, startLog);
    loop.exec();
    return 0;
}

}  // namespace strovik::gui
