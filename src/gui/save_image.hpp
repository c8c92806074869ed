#pragma once
// "Save Image" of a view's plots: asks for the picture's name (one that
// ends in neither .png nor .svg gets .png), writes it, and says in a
// warning what kept it from being written.

#include <functional>

#include <QString>

class QWidget;

namespace strovik::gui {

// `choosePath` asks (empty: cancelled); `write` writes and returns an empty
// text or what went wrong.
void saveImageAsked(QWidget* parent, const std::function<QString(QWidget* parent)>& choosePath,
                    const std::function<QString(const QString& path)>& write);

}  // namespace strovik::gui
