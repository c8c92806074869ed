/*
 * Asks for a picture's path, completes its ending and hands it to the caller's write function,
 * whose non-empty answer becomes a warning. The object keeps the folder between calls, starting
 * from the home folder.
 */
#include "gui/save_image.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include "core/text/messages.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::gui {

ImagePathChooser imagePathDialog() {
    return [](QWidget* parent, const QString& proposed) {
        return QFileDialog::getSaveFileName(parent, QObject::tr("Save Image"), proposed,
                                            QObject::tr("PNG picture (*.png);;SVG picture (*.svg)"));
    };
}

SaveImage::SaveImage() : folder_(QDir::homePath()) {}

QString SaveImage::proposedPath(const QString& name) const { return QDir(folder_).filePath(name); }

void SaveImage::ask(QWidget* parent, const ImagePathChooser& choose, const QString& proposedName,
                    const std::function<QString(const QString&)>& write) {
    // An empty chooser counts as cancelled, and nothing is written.
    QString path = choose ? choose(parent, proposedPath(proposedName)) : QString();
    if (path.isEmpty()) return;
    if (!plot::isImagePath(path)) path += QStringLiteral(".png");
    // Remembered before writing, so the next proposal starts in this folder even when the write
    // fails.
    folder_ = QFileInfo(path).absolutePath();
    const QString error = write(path);
    if (!error.isEmpty())
        QMessageBox::warning(
            parent, QObject::tr("Save Image"),
            QString::fromStdString(plotTexts::cannotWrite(path.toStdString(), error.toStdString())).trimmed());
}

}  // namespace strovik::gui
