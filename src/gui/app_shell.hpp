#pragma once
// The program's run from a loaded panel to the quit command.

#include <QString>

#include "gui/dialog_layer.hpp"

namespace strovik::gui {

// The panel file's name.
inline constexpr const char* kPanelFileName = "strovik.ui";

// The panel file for the executable in executableDir: beside it, as in a
// build tree, or else in the installed data folder (../share/strovik from
// bin). When neither holds one, the path beside it, which then fails to load.
QString findPanelFile(const QString& executableDir);

// Loads the panel from panelFile and shows it; when startFolder is not
// empty, scans it as if it had been chosen with the folder command, and
// then shows the ride of startLog when that is given. Runs
// until the quit command and returns 0; returns -1 without showing or
// saying anything when the panel cannot be loaded. Needs a QApplication.
int runStrovik(const QString& panelFile, const QString& startFolder, DialogLayer& dialogs,
               const QString& startLog = {});

}  // namespace strovik::gui
