#include "core/sheet/xml_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace strovik {
namespace {

std::string escaped(const UnicodeText& text) {
    std::string out;
    appendXmlText(out, text);
    return out;
}

// A log's bytes as the XML content of a cell.
TEST(XmlText, LogBytesBecomeWellFormedContentThatReadsBackAsTheirCharacters) {
    struct Case {
        std::string bytes;
        std::string xml;
    };
    const Case cases[] = {
        {"", ""},
        {"Over voltage, pack", "Over voltage, pack"},
        {"a<b&c>d\"'", "a&lt;b&amp;c&gt;d\"'"},
        {"\t\n", "\t\n"},  // kept: XML holds them as they are
        {std::string("\x00\x01\x1F", 3), "_x0000__x0001__x001F_"},
        {"\r", "&#13;"},  // as it is, a parser would make a LF of it
        {"_x0041_", "_x005F_x0041_"},
        {"_x00e9_tail", "_x005F_x00e9_tail"},
        {"_x004G_ _x41_ _x0041 __", "_x004G_ _x41_ _x0041 __"},  // no pattern: as they are
        {"\xE9\xFF\x80\x9F", "\xC3\xA9\xC3\xBF\xE2\x82\xAC\xC5\xB8"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // C1 controls: legal in XML 1.0
        {"\x7F", "\x7F"},
        {"\xFF\xFE\x01<", "\xC3\xBF\xC3\xBE_x0001_&lt;"},
    };
    for (const Case& c : cases) EXPECT_EQ(escaped(UnicodeText::fromWindows1252(c.bytes)), c.xml) << c.bytes;
}

TEST(XmlText, TheNonCharactersOfUnicodeAreEscaped) {
    struct Case {
        const char* utf8;
        const char* xml;
    };
    const Case cases[] = {
        {"\xEF\xBF\xBE", "_xFFFE_"},
        {"a\xEF\xBF\xBFz", "a_xFFFF_z"},
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // U+FFFD is a character
        {"\xEF\xBB\xBF", "\xEF\xBB\xBF"},
    };
    for (const Case& c : cases) {
        const std::optional<UnicodeText> text = UnicodeText::fromUtf8(c.utf8);
        ASSERT_TRUE(text.has_value()) << c.utf8;
        EXPECT_EQ(escaped(*text), c.xml);
    }
}

// A cell's inline text: one element, or runs cut inside every pattern a
// reader would undo, so that readers that undo escapes element by element
// and readers that undo none both give back the text.
TEST(XmlText, AnInlineTextThatLooksLikeAnEscapeIsCutIntoRuns) {
    struct Case {
        std::string bytes;
        std::string xml;
    };
    const Case cases[] = {
        {"", "<t></t>"},
        {"VIN 1", "<t>VIN 1</t>"},
        {" a<b", "<t xml:space=\"preserve\"> a&lt;b</t>"},
        {"a_b __ _x41_", "<t>a_b __ _x41_</t>"},
        {std::string("\x01\r\n", 3), "<t xml:space=\"preserve\">_x0001_&#13;\n</t>"},
        {"_x0041_", "<r><t>_x0041</t></r><r><t>_</t></r>"},
        {"a_x005F_x0041_b", "<r><t>a_x005F</t></r><r><t>_x0041</t></r><r><t>_b</t></r>"},
        // A control character's escape after "_xHHHH" would make a pattern too.
        {"_xABCD\x01 ", "<r><t>_xABCD</t></r><r><t xml:space=\"preserve\">_x0001_ </t></r>"},
    };
    for (const Case& c : cases) {
        std::string xml;
        appendInlineText(xml, UnicodeText::fromWindows1252(c.bytes));
        EXPECT_EQ(xml, c.xml) << c.bytes;
    }
}

TEST(XmlText, WhiteSpaceAtAnEndIsKeptByTheElement) {
    struct Case {
        const char* bytes;
        bool preserve;
    };
    const Case cases[] = {{"", false}, {"a b", false}, {" a", true}, {"a ", true}, {"\ta", true}, {"a\n", true}};
    for (const Case& c : cases)
        EXPECT_EQ(needsSpacePreserved(UnicodeText::fromWindows1252(c.bytes)), c.preserve) << c.bytes;
}

}  // namespace
}  // namespace strovik
