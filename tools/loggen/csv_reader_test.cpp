/*
 * Pins down how strict readCsv is: one well-formed text must split into exactly the expected
 * cells, and each malformed text in a table must be refused with a fitting message.
 */
#include "testing/csv_reader.hpp"

#include <gtest/gtest.h>

namespace strovik::loggen {
namespace {

using strovik::testing::CsvTable;
using strovik::testing::readCsv;

TEST(CsvReader, SplitsCellsAndKeepsQuotedCommas) {
    const CsvTable t = readCsv("a,b,,c\r\n\"x, y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n");
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(t.rows[1], (std::vector<std::string>{"x, y", "say \"hi\"", "two\r\nlines"}));
    // The count covers the quoted cells of the whole table; here they are the three of the second
    // row.
    EXPECT_EQ(t.quotedCells, 3u);
}

TEST(CsvReader, RejectsWhatAStrictReaderMustNotAccept) {
    struct Case {
        const char* text;
        const char* errorStart;
    };
    for (const Case c :
         {Case{"a,b\n", "line ending in LF without CR"}, Case{"a,b\r\nc", "last line without CR LF"},
          Case{"a,b,", "last line without CR LF"}, Case{"a\rb\r\n", "stray character after a cell"},
          Case{"a\"b\r\n", "quote inside an unquoted cell"}, Case{"\"ab\r\n", "unterminated quoted cell"},
          Case{"\"a\"b\r\n", "stray character after a cell"}}) {
        const CsvTable t = readCsv(c.text);
        // rfind with position 0 matches only at the very start, so the message may go on after the
        // expected words.
        EXPECT_EQ(t.error.rfind(c.errorStart, 0), 0u) << c.text << " -> " << t.error;
    }
}

}  // namespace
}  // namespace strovik::loggen
