/*
 * Runs a table of byte strings through oneLineUtf8 and compares each result with the exact text
 * expected.
 */
#include "core/text/one_line_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strovik::text {
namespace {

TEST(OneLineUtf8, KeepsUtf8AndEscapesWhatIsNotOrBreaksTheLine) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    // The NUL row states its length because the literal alone would end at its first byte. Letters
    // that follow a hex escape directly are no hex digits (m, z), or the escape would take them
    // in.
    const Case cases[] = {
        {"ASCII and a Windows path", "C:\\sticks\\bike 1", "C:\\sticks\\bike 1"},
        {"UTF-8 kept", "R\xC3\xA9mi \xE2\x82\xAC \xF0\x9F\x8F\x8D", "R\xC3\xA9mi \xE2\x82\xAC \xF0\x9F\x8F\x8D"},
        {"Latin-1 bytes", "R\xE9mi", "R\\xE9mi"},
        {"a newline and a CR", "a\nb\rc", "a\\x0Ab\\x0Dc"},
        {"NUL, TAB and DEL", std::string("\0\t\x7F", 3), "\\x00\\x09\\x7F"},
        {"C1 next line", "a\xC2\x85z", "a\\xC2\\x85z"},
        {"line separator", "a\xE2\x80\xA8z", "a\\xE2\\x80\\xA8z"},
        {"a cut sequence at the end", "a\xE2\x82", "a\\xE2\\x82"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(oneLineUtf8(c.bytes), c.shown) << c.what;
}

}  // namespace
}  // namespace strovik::text
