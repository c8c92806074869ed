/*
 * Checks that fromUtf8 and isValidUtf8 agree on good and malformed sequences, and that decoding
 * log bytes gives valid UTF-8, also when a text's storage is reused.
 */
#include "core/sheet/unicode_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strovik {
namespace {

TEST(UnicodeText, OnlyValidUtf8IsTaken) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // The valid rows cover each length from one to four bytes and the highest code. In the last
    // row the lead C3 needs a continuation, but the parenthesis is 0x28.
    const Case cases[] = {
        {"", true},
        {"VIN 123", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xFF", false},              // never in UTF-8
        {"\x80", false},              // a continuation without its lead
        {"\xC0\x80", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xE2\x82", false},          // cut short
        {"a\xC3(", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnicodeText::fromUtf8(c.bytes).has_value(), c.valid) << c.bytes;
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
    }
}

TEST(UnicodeText, EveryByteOfALogDecodesToValidUtf8) {
    std::string every;
    // Built byte by byte, as a C string would end at the zero.
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    UnicodeText text = UnicodeText::fromWindows1252(every);
    EXPECT_TRUE(isValidUtf8(text.utf8()));
    // Reused storage holds the new text only.
    text.assignWindows1252("ab");
    EXPECT_EQ(text.utf8(), "ab");
    // A byte past ASCII takes the appending path, which must first clear the "ab" left from
    // before.
    text.assignWindows1252("\x80");
    EXPECT_EQ(text.utf8(), "\xE2\x82\xAC");
}

}  // namespace
}  // namespace strovik
