#include "plot/png_encoder.hpp"

#include <csetjmp>

#include <png.h>

namespace strovik::plot {

namespace {

void writeBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    const auto wanted = static_cast<qint64>(length);
    if (device->write(reinterpret_cast<const char*>(data), wanted) != wanted) png_error(png, "short write");
}

void flushNothing(png_structp) {}

// libpng reports a failure by jumping back into encodeRows; what it would
// print is of no use to the person who asked for a picture.
[[noreturn]] void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Owns libpng's two structures.
class PngWriter {
public:
    PngWriter() : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning)) {
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
    }
    ~PngWriter() {
        if (png_ != nullptr) png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
    }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool ready() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Nothing with a destructor is made here: a failure jumps back to the
// setjmp below, past whatever this function would have made after it.
bool encodeRows(png_structp png, png_infop info, const QImage& image, int colourType) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.dotsPerMeterX()),
                     static_cast<png_uint_32>(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    return true;
}

}  // namespace

bool writePng(const QImage& picture, QIODevice& device) {
    if (picture.isNull()) return false;
    const bool alpha = picture.hasAlphaChannel();
    // Bytes in the file's order whatever the machine's.
    const QImage image = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull()) return false;
    PngWriter writer;
    if (!writer.ready()) return false;
    png_set_write_fn(writer.png(), &device, writeBytes, flushNothing);
    return encodeRows(writer.png(), writer.info(), image, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
}

}  // namespace strovik::plot
