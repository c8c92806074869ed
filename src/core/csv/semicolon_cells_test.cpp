#include "core/csv/semicolon_cells.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace strovik {
namespace {

constexpr CellKind N = CellKind::Number;
constexpr CellKind T = CellKind::Text;

// CSV text in, csv-eu text out: ";" between cells, a decimal comma in
// number cells only, text cells unquoted from the CSV and quoted again only
// for ";", a quote, CR or LF.
TEST(SemicolonCells, RenderTheCsvCellByCell) {
    struct Case {
        const char* csv;
        std::vector<CellKind> kinds;
        std::size_t column;
        const char* eu;
        std::size_t lastColumn;
    };
    const Case cases[] = {
        {"  12.50,.... ..!.,-0.001,", {N, T, N}, 0, "  12,50;.... ..!.;-0,001;", 3},
        {"-nan,nan,  1.0", {N, N, N}, 0, "-nan;nan;  1,0", 2},
        // A group that begins with its comma: an empty cell first.
        {",01.04.12, 3.300", {T, T, T, T, T, T, N}, 4, ";01.04.12; 3,300", 6},
        {"\"Dash not connected, or not working\",3.5,", {T, N}, 0, "Dash not connected, or not working;3,5;", 2},
        {"\"say \"\"hi\"\"\",1.5", {T, N}, 0, "\"say \"\"hi\"\"\";1,5", 1},
        {"\"two\r\nlines\"", {T}, 0, "\"two\r\nlines\"", 0},
        {"a;b,1", {T, N}, 0, "\"a;b\";1", 1},
        {"\",\"\"K\",x", {T, T}, 0, "\",\"\"K\";x", 1},
        {"", {N}, 0, "", 0},
        {",,", {N, N, N}, 0, ";;", 2},
        // Longer than a vector word, points in text cells among number
        // cells, and a quoted cell that sends the rest through cell by cell.
        {"1.5,v1.2.3,  -0.250,12.0,x.y,", {N, T, N, N, T}, 0, "1,5;v1.2.3;  -0,250;12,0;x.y;", 5},
        {"1.5,v1.2.3,\"a,b\",7.25", {N, T, T, N}, 0, "1,5;v1.2.3;a,b;7,25", 3},
        // Columns beyond the kinds count as text (the titles of a header).
        {"Battery Max. Temperature (C),1.5", {}, 0, "Battery Max. Temperature (C);1.5", 1},
    };
    for (const Case& c : cases) {
        std::string out = "<";
        EXPECT_EQ(appendSemicolonCells(out, c.csv, c.kinds, c.column), c.lastColumn) << c.csv;
        EXPECT_EQ(out, std::string("<") + c.eu) << c.csv;
    }
}

// Sixteen, eight and one character at a time, the last block overlapping
// the one before: every length up to past two blocks and every place of ","
// and "." within a block and across blocks, against one character at a time.
TEST(SemicolonCells, NumbersRenderedAtEveryPlaceOfTheirSeparators) {
    const std::string alphabet = " -.,0123456789nax+;\"";
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t shift = 0; shift < alphabet.size(); ++shift) {
            std::string csv;
            for (std::size_t i = 0; i < length; ++i)
                csv.push_back(alphabet[(i * 7 + shift * 3 + i / 5) % alphabet.size()]);
            std::string expected = "<";
            for (char c : csv) expected.push_back(c == ',' ? ';' : c == '.' ? ',' : c);
            std::string out = "<";
            appendSemicolonNumbers(out, csv);
            EXPECT_EQ(out, expected) << csv;
        }
    }
}

// Where the groups begin, and the kinds, follow the model and the
// module-monitor columns as the header does.
TEST(SemicolonCells, LayoutFollowsModelAndModuleColumns) {
    const SemicolonLayout model2 = semicolonLayout(2, 7);
    EXPECT_EQ(model2.kinds.size(), 140u + 25 * 7);
    EXPECT_EQ(model2.fault, 2u);
    EXPECT_EQ(model2.driveController, 15u);
    EXPECT_EQ(model2.batteryPack, 26u);
    EXPECT_EQ(model2.charger, 64u + 8 * 7);
    EXPECT_EQ(model2.moduleMonitors, 140u);
    EXPECT_EQ(model2.kinds[0], T);               // VIN
    EXPECT_EQ(model2.kinds[model2.charger], N);  // AIM LCD Speed
    EXPECT_EQ(model2.kinds[140], T);             // M1 Firmware Version
    EXPECT_EQ(model2.kinds[140 + 7], N);         // M1 RS-485 Voltage (V)

    const SemicolonLayout model1 = semicolonLayout(1, 2);
    EXPECT_EQ(model1.kinds.size(), 96u + 25 * 2);
    EXPECT_EQ(model1.moduleMonitors, 96u);
}

}  // namespace
}  // namespace strovik
