/*
 * Checks that the table gives equal keys one number and one element, escapes what it writes, and
 * stops at its budget without losing what it holds.
 */
#include "core/sheet/shared_strings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace strovik {
namespace {

TEST(SharedStrings, AKeyMetAgainKeepsItsNumberAndTheTextIsWrittenOnce) {
    SharedStrings strings;
    struct Case {
        const char* key;
        std::uint32_t number;
    };
    // Keys are raw log bytes, while the XML holds their decoded text: byte FF becomes C3 BF, and <
    // becomes &lt;. The outer spaces of the dotted key call for xml:space.
    const Case cases[] = {{"Drive", 0}, {"\"a, \"\"b\"\"\"", 1}, {"Drive", 0}, {" .. ", 2}, {"\xFF<", 3}, {" .. ", 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(strings.add(c.key, UnicodeText::fromWindows1252(c.key)), c.number) << c.key;
        EXPECT_EQ(strings.find(c.key), c.number) << c.key;
    }
    EXPECT_EQ(strings.size(), 4u);
    const std::string xml = strings.partXml();
    EXPECT_NE(xml.find("uniqueCount=\"4\"><si><t>Drive</t></si><si><t>\"a, \"\"b\"\"\"</t></si>"
                       "<si><t xml:space=\"preserve\"> .. </t></si><si><t>\xC3\xBF&lt;</t></si></sst>"),
              std::string::npos)
        << xml;
}

// Past its budget the table takes nothing more, and what it holds stays.
TEST(SharedStrings, AFullTableTakesNoMoreTexts) {
    // Each one-digit text costs 96 + 6 for its key + 22 for its element = 124, so two fit in 300
    // and a third would make 372.
    SharedStrings strings(300);
    std::size_t taken = 0;
    for (int n = 0; n < 20; ++n) {
        const std::string key = "text " + std::to_string(n);
        if (strings.add(key, UnicodeText::fromWindows1252(key))) ++taken;
    }
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, 20u);
    EXPECT_EQ(strings.size(), taken);
    EXPECT_EQ(strings.find("text 0"), 0u);
    EXPECT_FALSE(strings.find("text 19"));
    EXPECT_EQ(strings.partXml().find("text 19"), std::string::npos);
}

}  // namespace
}  // namespace strovik
