/*
 * Copies a string byte by byte, replacing control bytes and backslashes with visible escapes and
 * leaving other bytes as they are.
 */
#include "cli/list_text.hpp"

#include <array>

namespace strovik::cli {

std::string escapedForList(std::string_view text) {
    constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                           '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Unsigned, because plain char may be signed: the UTF-8 byte 0xC3 would then compare below
        // 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            escaped += "\\x";
            // High half first: byte 0x1B gives 1, then B.
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace strovik::cli
