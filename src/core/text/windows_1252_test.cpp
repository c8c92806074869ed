/*
 * Checks the Windows-1252 decoding twice: against a table of exact results for both string
 * functions, and over all 256 byte values for the shape of the UTF-8 that comes out.
 */
#include "core/text/windows_1252.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strovik::text {
namespace {

struct DecodeCase {
    std::string bytes;
    std::string utf8;
    std::string display;
};

TEST(Windows1252, DecodesEveryKindOfByte) {
    // Strings holding a NUL are built with a length, since a plain literal would stop there.
    const DecodeCase cases[] = {
        {"1ABC", "1ABC", "1ABC"},
        {"\xE9\xFF", "\xC3\xA9\xC3\xBF", "\xC3\xA9\xC3\xBF"},                  // Latin-1 half
        {"\x80\x99", "\xE2\x82\xAC\xE2\x84\xA2", "\xE2\x82\xAC\xE2\x84\xA2"},  // euro, trade mark
        {std::string("a\x01\x7F", 3), std::string("a\x01\x7F", 3), "a\\x01\\x7F"},
        {std::string("\0", 1), std::string("\0", 1), "\\x00"},
        {"\x81\x9D", "\xC2\x81\xC2\x9D", "\\x81\\x9D"},  // undefined: C1 controls
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windows1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(windows1252ToDisplayUtf8(c.bytes), c.display);
    }
}

TEST(Windows1252, EveryByteGivesOneValidCharacter) {
    for (int b = 0; b < 256; ++b) {
        const std::string one = windows1252ToUtf8(std::string(1, static_cast<char>(b)));
        const auto lead = static_cast<unsigned char>(one[0]);
        // The lead byte tells the length the character must have. Three is the longest, because
        // the code page has no character above U+FFFF.
        const std::size_t expected = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        EXPECT_EQ(one.size(), expected) << "byte " << b;
        for (std::size_t i = 1; i < one.size(); ++i) EXPECT_EQ(static_cast<unsigned char>(one[i]) & 0xC0, 0x80);
    }
}

}  // namespace
}  // namespace strovik::text
