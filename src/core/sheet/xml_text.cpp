#include "core/sheet/xml_text.hpp"

#include <algorithm>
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

// "_xHHHH" at the end: a "_" put after it would make a pattern.
bool endsInPatternStart(std::string_view written) {
    if (written.size() < 6) return false;
    const std::string_view end = written.substr(written.size() - 6);
    return end[0] == '_' && end[1] == 'x' && isHexDigit(end[2]) && isHexDigit(end[3]) && isHexDigit(end[4]) &&
           isHexDigit(end[5]);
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

// The special byte at `at` as content; its length in the text, 0 when it
// is copied as it is after all. A "_" that starts a pattern is escaped
// only when `escapeUnderscore`.
std::size_t appendSpecial(std::string& out, std::string_view text, std::size_t at, bool escapeUnderscore) {
    const auto byte = static_cast<unsigned char>(text[at]);
    switch (byte) {
        case '&':
            out += "&amp;";
            return 1;
        case '<':
            out += "&lt;";
            return 1;
        case '>':
            out += "&gt;";
            return 1;
        case '\r':
            // A reference, not the character: a parser turns a CR it reads
            // into a LF, and some readers leave "_x000D_" as it stands.
            out += "&#13;";
            return 1;
        case '_':
            if (!escapeUnderscore || !escapePatternAt(text, at)) return 0;
            appendEscapedCode(out, '_');
            return 1;
        case 0xEF:
            // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
            if (text.size() - at < 3 || static_cast<unsigned char>(text[at + 1]) != 0xBF ||
                (static_cast<unsigned char>(text[at + 2]) & 0xFE) != 0xBE)
                return 0;
            appendEscapedCode(out, static_cast<unsigned char>(text[at + 2]) == 0xBE ? 0xFFFEu : 0xFFFFu);
            return 3;
        default:
            appendEscapedCode(out, byte);
            return 1;
    }
}

bool spaceAtAnEnd(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.empty() && (space(text.front()) || space(text.back()));
}

// One <t> element of a run.
void appendRun(std::string& out, std::string_view content, std::string_view source) {
    out += spaceAtAnEnd(source) ? "<r><t xml:space=\"preserve\">" : "<r><t>";
    out += content;
    out += "</t></r>";
}

}  // namespace

void appendXmlText(std::string& out, const UnicodeText& unicode) {
    const std::string_view text = unicode.utf8();
    std::size_t plain = 0;  // start of the bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!kSpecial[static_cast<unsigned char>(text[i])]) continue;
        std::string escaped;
        const std::size_t length = appendSpecial(escaped, text, i, true);
        if (length == 0) continue;
        out.append(text.substr(plain, i - plain));
        out += escaped;
        i += length - 1;
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

void appendInlineText(std::string& out, const UnicodeText& unicode) {
    const std::string_view text = unicode.utf8();
    // Nearly every text has nothing a reader could take for an escape.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '_' || (kSpecial[byte] && byte != '&' && byte != '<' && byte != '>');
    });
    if (plain) {
        out += spaceAtAnEnd(text) ? "<t xml:space=\"preserve\">" : "<t>";
        appendXmlText(out, unicode);
        out += "</t>";
        return;
    }
    // Cut into runs wherever a "_" (a literal one, or an escape's first)
    // would follow "_xHHHH" in one element: readers undo escapes within an
    // element, and no element then holds a pattern that is not an escape.
    std::string pieces;  // the runs' elements, written once it is known whether there are several
    std::string content;
    std::size_t runStart = 0;
    std::size_t runs = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::string unit;
        std::size_t length = kSpecial[static_cast<unsigned char>(text[i])] ? appendSpecial(unit, text, i, false) : 0;
        if (length == 0) {
            unit.assign(1, text[i]);
            length = 1;
        }
        if (unit.front() == '_' && endsInPatternStart(content)) {
            appendRun(pieces, content, text.substr(runStart, i - runStart));
            ++runs;
            content.clear();
            runStart = i;
        }
        content += unit;
        i += length;
    }
    if (runs == 0) {
        out += spaceAtAnEnd(text) ? "<t xml:space=\"preserve\">" : "<t>";
        out += content;
        out += "</t>";
        return;
    }
    appendRun(pieces, content, text.substr(runStart));
    out += pieces;
}

bool needsSpacePreserved(const UnicodeText& unicode) { return spaceAtAnEnd(unicode.utf8()); }

}  // namespace strovik
