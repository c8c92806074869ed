#pragma once
// A picture written as PNG for speed: a plot is mostly flat colour, so
// light compression with each row taken as the change from the row above
// makes a file about as small as the strongest settings' in a fraction of
// their time (a long ride's picture: 40 ms instead of 75).

#include <QImage>
#include <QIODevice>

namespace strovik::plot {

// The picture, opaque or with its alpha kept, onto `device`: false when
// it could not be encoded or the device took fewer bytes than it was given.
[[nodiscard]] bool writePng(const QImage& picture, QIODevice& device);

}  // namespace strovik::plot
