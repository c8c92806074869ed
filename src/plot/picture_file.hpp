#pragma once
// A picture written as every output file is: drawn into memory, then
// written under an exclusive temporary name in its folder and renamed over
// its name once whole (see platform::writeWholeFile). A link or pipe at the
// name is replaced, never written through; a full disk leaves nothing.

#include <filesystem>

#include <QString>

class QCustomPlot;

namespace strovik::plot {

// The plot as a PNG or SVG picture (by the name's extension, any case) of
// the given size into `path`. Empty, or what went wrong.
QString writePictureFile(QCustomPlot& plot, const std::filesystem::path& path, int width, int height);

}  // namespace strovik::plot
