#include "core/sheet/xml_text.hpp"

#include <array>
#include <string_view>

namespace strovik {

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "_xHHHH_" at `at`: a reader would take it for an escaped character.
bool escapePatternAt(std::string_view text, std::size_t at) {
    if (text.size() - at < 7 || text[at + 1] != 'x' || text[at + 6] != '_') return false;
    for (std::size_t k = 2; k < 6; ++k)
        if (!isHexDigit(text[at + k])) return false;
    return true;
}

void appendEscapedCode(std::string& out, unsigned code) {
    constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                           '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
    out.push_back('_');
}

// A byte that needs more than copying: markup, the start of a pattern,
// a control character other than TAB and LF, and the first byte of U+FFFE
// and U+FFFF (not characters in XML).
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (unsigned b = 0; b < 0x20; ++b) special[b] = b != '\t' && b != '\n';
    special['&'] = special['<'] = special['>'] = special['_'] = true;
    special[0xEF] = true;
    return special;
}();

}  // namespace

void appendXmlText(std::string& out, const UnicodeText& unicode) {
    const std::string_view text = unicode.utf8();
    std::size_t plain = 0;  // start of the bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!kSpecial[byte]) continue;
        std::string_view replacement;
        unsigned code = 0;
        std::size_t length = 1;
        if (byte == '&') {
            replacement = "&amp;";
        } else if (byte == '<') {
            replacement = "&lt;";
        } else if (byte == '>') {
            replacement = "&gt;";
        } else if (byte == '_') {
            if (!escapePatternAt(text, i)) continue;
            code = '_';
        } else if (byte == 0xEF) {
            // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
            if (text.size() - i < 3 || static_cast<unsigned char>(text[i + 1]) != 0xBF ||
                (static_cast<unsigned char>(text[i + 2]) & 0xFE) != 0xBE)
                continue;
            code = static_cast<unsigned char>(text[i + 2]) == 0xBE ? 0xFFFEu : 0xFFFFu;
            length = 3;
        } else {
            code = byte;
        }
        out.append(text.substr(plain, i - plain));
        if (replacement.empty()) {
            appendEscapedCode(out, code);
        } else {
            out.append(replacement);
        }
        i += length - 1;
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

bool needsSpacePreserved(const UnicodeText& unicode) {
    const std::string_view text = unicode.utf8();
    if (text.empty()) return false;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return space(text.front()) || space(text.back());
}

}  // namespace strovik
