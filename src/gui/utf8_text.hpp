#pragma once
// The core hands texts over as UTF-8 bytes; the window shows them as
// QString. One conversion for every widget, so that none of them reads the
// bytes in another encoding.

#include <string_view>

#include <QString>

namespace strovik::gui {

inline QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace strovik::gui
