#include "gui/app_shell.hpp"

#include <QEventLoop>
#include <QWidget>

#include "gui/main_panel.hpp"

namespace strovik::gui {

int runStrovik(const QString& panelFile, const QString& startFolder, DialogLayer& dialogs) {
    std::unique_ptr<MainPanel> panel = MainPanel::load(panelFile, dialogs);
    if (!panel) return -1;

    QEventLoop loop;
    QObject::connect(panel.get(), &MainPanel::quitRequested, &loop, &QEventLoop::quit);
    panel->window()->show();
    if (!startFolder.isEmpty()) panel->openFolderLater(startFolder);
    loop.exec();
    return 0;
}

}  // namespace strovik::gui
