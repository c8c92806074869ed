/*
 * Decodes single bytes as Windows-1252 and encodes the characters as UTF-8. Both string functions
 * send each byte through windows1252Char and on to appendUtf8; the display one first turns aside
 * control characters and writes them as hex.
 */
#include "core/text/windows_1252.hpp"

#include <array>
#include <cstdio>

namespace strovik::text {

namespace {

// 0x80-0x9F: where Windows-1252 differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Tested on the decoded character, not the byte: 0x80 has become U+20AC and passes as text, while
// 0x81 has stayed a control.
bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

}  // namespace

char32_t windows1252Char(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        // U+00E9 becomes C3 A9: the top bits 3 go into the lead, the low six bits 0x29 into this
        // byte.
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // A first guess only: a byte may grow to three, as 0x80 does, and the string then grows.
    out.reserve(bytes.size());
    for (char b : bytes) appendUtf8(out, windows1252Char(static_cast<unsigned char>(b)));
    return out;
}

std::string windows1252ToDisplayUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const char32_t c = windows1252Char(static_cast<unsigned char>(b));
        if (isControl(c)) {
            // Room for four characters and the closing NUL, which is not appended. A control is at
            // most 0x9F, so two digits hold it.
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", static_cast<unsigned>(c));
            out.append(escaped.data(), 4);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace strovik::text
