/*
 * Turns text into HTML character data in one pass; a log's bytes are decoded to UTF-8 first and
 * escaped after.
 */
#include "core/report/html_text.hpp"

#include "core/text/windows_1252.hpp"

namespace strovik::report {

std::string escapeHtml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // The five characters are ASCII, and a multi-byte UTF-8 sequence holds no ASCII byte, so
    // working byte by byte cannot break one.
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string logTextHtml(std::string_view bytes) { return escapeHtml(text::windows1252ToDisplayUtf8(bytes)); }

}  // namespace strovik::report
