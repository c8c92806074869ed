/*
 * Checks UTF-8 and converts Windows-1252 bytes to it, the two ways by which bytes get into a
 * UnicodeText. fromUtf8 copies its input only after the whole of it has passed the check;
 * assignWindows1252 has no failing case, since each byte is decoded on its own.
 */
#include "core/sheet/unicode_text.hpp"

#include <algorithm>
#include <cstdint>

#include "core/text/windows_1252.hpp"

namespace strovik {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, least = 0x10000;
        } else {
            // A continuation byte in the lead's place, or F8 to FF.
            return false;
        }
        // Checked before the loop below reads ahead; i is less than the size here, so the
        // subtraction cannot wrap.
        if (bytes.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (!isContinuation(next)) return false;
            c = (c << 6) | (next & 0x3F);
        }
        // The bit pattern alone lets wrong codes through: C0 80 decodes to 0, below the 0x80 a
        // two-byte form must reach, and ED A0 80 to D800, a surrogate.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::optional<UnicodeText> UnicodeText::fromUtf8(std::string_view utf8) {
    if (!isValidUtf8(utf8)) return std::nullopt;
    UnicodeText text;
    text.utf8_.assign(utf8);
    return text;
}

void UnicodeText::assignWindows1252(std::string_view bytes) {
    // Nearly every text of a log is ASCII, which is the same in both.
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
        utf8_.assign(bytes);
        return;
    }
    utf8_.clear();
    for (char b : bytes) text::appendUtf8(utf8_, text::windows1252Char(static_cast<unsigned char>(b)));
}

}  // namespace strovik
