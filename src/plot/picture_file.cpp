/*
 * Checks the name, draws the whole picture into memory and only then goes to the disk, so a
 * refused name or a failed drawing leaves the path untouched.
 */
#include "plot/picture_file.hpp"

#include <QBuffer>
#include <QByteArray>

#include "core/platform/path_text.hpp"
#include "core/platform/whole_file.hpp"
#include "core/text/messages.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::plot {

QString writePictureFile(QCustomPlot& plot, const std::filesystem::path& path, int width, int height) {
    const QString name = QString::fromStdString(pathText(path));
    // drawImage is told only SVG or not, so without this check a name ending in .txt would get PNG
    // bytes.
    if (!isImagePath(name))
        return QString::fromUtf8(plotTexts::kNotAPictureName.data(),
                                 static_cast<qsizetype>(plotTexts::kNotAPictureName.size()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString error = drawImage(plot, buffer, isSvgPath(name), width, height);
    if (!error.isEmpty()) return error;
    const platform::WholeFileResult result = platform::writeWholeFile(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (result.written()) return {};
    // Without an error code the reason stays empty, rather than the text for error zero.
    return QString::fromStdString(plotTexts::notWrittenReason(
        result.stage != platform::WholeFileResult::Stage::NotCreated, result.error ? result.error.message() : ""));
}

}  // namespace strovik::plot
