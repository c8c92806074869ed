#include "core/sheet/workbook_parts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace strovik {
namespace {

TEST(WorkbookParts, ColumnLetters) {
    struct Case {
        std::size_t column;
        const char* letters;
    };
    const Case cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const Case& c : cases) {
        std::string out = "x";
        appendColumnLetters(out, c.column);
        EXPECT_EQ(out, std::string("x") + c.letters);
    }
}

// As a sheet application stores a width typed in characters: whole
// pixels of the default font's 7-pixel digits plus 5 pixels of margin.
TEST(WorkbookParts, StoredColumnWidths) {
    EXPECT_EQ(storedColumnWidth(8.43), 9.140625);
    EXPECT_EQ(storedColumnWidth(20.0), 20.7109375);
    EXPECT_EQ(storedColumnWidth(60.0), 60.7109375);
}

TEST(WorkbookParts, TheSheetStartNeverPassesTheRoomKeptForIt) {
    for (const std::size_t columns : {0u, 1u, 7u, 400u}) {
        const std::vector<double> widest(columns, storedColumnWidth(60.0));
        EXPECT_LE(sheetStartXml(widest, true).size(), longestSheetStart(columns)) << columns;
        EXPECT_LE(sheetStartXml(widest, false).size(), longestSheetStart(columns)) << columns;
    }
}

}  // namespace
}  // namespace strovik
