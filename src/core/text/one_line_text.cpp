/*
 * Copies a byte string into one that is valid UTF-8 and stays on one line. At each position
 * sequenceAt either accepts a whole character and gives its code, or returns 0. breaksTheLine then
 * chooses between copying the accepted bytes and writing them as hex.
 */
#include "core/text/one_line_text.hpp"

#include <array>
#include <cstddef>

namespace strovik::text {

namespace {

void appendEscaped(std::string& out, std::string_view bytes) {
    constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                           '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    for (const char c : bytes) {
        // char may be signed, and shifting a negative value would give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `at` and its code, or 0.
std::size_t sequenceAt(std::string_view bytes, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() - at < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if (!isContinuation(next)) return 0;
        // For E2 82 AC the code grows from 0x02 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // C0 AF would give 0x2F, below the 0x80 that needs two bytes; ED A0 80 gives the surrogate
    // 0xD800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool breaksTheLine(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

}  // namespace

std::string oneLineUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = sequenceAt(bytes, i, code);
        if (length == 0) {
            appendEscaped(out, bytes.substr(i, 1));
            // Only the refused byte is passed over: in "R\xE9mi" the E9 is escaped and "mi" is
            // still read as text.
            ++i;
            continue;
        }
        if (breaksTheLine(code)) {
            appendEscaped(out, bytes.substr(i, length));
        } else {
            out.append(bytes.substr(i, length));
        }
        i += length;
    }
    return out;
}

}  // namespace strovik::text
