#pragma once
// "Save Image" of a view's plots, the same for every view: asks for the
// picture's name (proposed in the folder a picture was saved in last; one
// that ends in neither .png nor .svg gets .png), writes it, and says in a
// warning what kept it from being written. The views write through
// plot::saveImage, as every output file is written (plot/picture_file.hpp):
// under a temporary name, renamed into place once whole, a link at the
// name replaced and never followed, a full disk leaving nothing.

#include <functional>

#include <QString>

class QWidget;

namespace strovik::gui {

// Asks for a picture's name, `proposed` first; empty: cancelled.
using ImagePathChooser = std::function<QString(QWidget* parent, const QString& proposed)>;

// The file dialog of every "Save Image".
ImagePathChooser imagePathDialog();

class SaveImage {
public:
    SaveImage();

    // Asks with `choose` for a name, `proposedName` in the folder used last,
    // then writes it with `write` (an empty text, or what went wrong).
    void ask(QWidget* parent, const ImagePathChooser& choose, const QString& proposedName,
             const std::function<QString(const QString& path)>& write);
    QString proposedPath(const QString& name) const;

private:
    QString folder_;  // where the last picture was saved
};

}  // namespace strovik::gui
