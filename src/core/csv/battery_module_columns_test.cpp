#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/csv/column_groups.hpp"

namespace strovik {
namespace {

struct Shape {
    int model;
    std::size_t modules;
    std::size_t cellsPerModule;
};
constexpr Shape kShapes[] = {{0, 6, 4}, {1, 2, 12}, {2, 7, 4}};

std::string write(const BmsInfo& bms, int model) {
    std::string out;
    writeBatteryModuleColumns(out, bms, model);
    return out;
}

// The values of the group; it has commas only between values.
std::vector<std::string> splitValues(const std::string& group) {
    std::vector<std::string> values(1);
    for (char ch : group) {
        if (ch == ',')
            values.emplace_back();
        else
            values.back().push_back(ch);
    }
    return values;
}

TEST(BatteryModuleColumns, WholeModelOneGroup) {
    BmsInfo bms{};
    bms.moduleSoc[0] = 255;
    bms.moduleSoc[1] = 128;
    bms.cellMillivolts.fill(3650);
    bms.moduleCurrent[0] = -150;
    bms.pcbaTemperature[0] = 2500;
    bms.pcbaTemperature[1] = 2500;
    bms.cellTemperature[0] = 2500;
    bms.cellTemperature[1] = -600;

    std::string expected = "100.00, 50.20,";
    for (int i = 0; i < 24; ++i) expected += "3.650,";
    expected += "   -1.50,    0.00,   25.00,   25.00,   25.00,   -6.00";
    EXPECT_EQ(write(bms, 1), expected);
}

// Every count a cell can hold prints as printf prints mV / 1000.0.
TEST(BatteryModuleColumns, CellVoltagesOfEveryCountAgreeWithPrintf) {
    BmsInfo bms{};
    for (unsigned mv = 0; mv <= 0xFFFF; ++mv) {
        bms.cellMillivolts[5] = static_cast<std::uint16_t>(mv);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%5.3f", mv / 1000.0);
        // Model 0: six SOC values, then the cells.
        ASSERT_EQ(splitValues(write(bms, 0))[6 + 5], expected) << mv;
    }
}

// Before any battery record every value is zero; the shape shows the
// counts and the comma rule: runs 1-4 end each value with a comma, run 5
// puts them between values.
TEST(BatteryModuleColumns, ZeroedRecordShapePerModel) {
    const BmsInfo bms{};
    for (const auto& s : kShapes) {
        std::string expected;
        for (std::size_t m = 0; m < s.modules; ++m) expected += "  0.00,";
        for (std::size_t i = 0; i < s.modules * s.cellsPerModule; ++i) expected += "0.000,";
        for (std::size_t i = 0; i < 2 * s.modules; ++i) expected += "    0.00,";
        for (std::size_t m = 0; m < s.modules; ++m) expected += m == 0 ? "    0.00" : ",    0.00";
        EXPECT_EQ(write(bms, s.model), expected) << s.model;
    }
    EXPECT_EQ(splitValues(write(bms, 0)).size(), 48u);
    EXPECT_EQ(splitValues(write(bms, 1)).size(), 32u);
    EXPECT_EQ(splitValues(write(bms, 2)).size(), 56u);
}

// Every entry distinct, the unused ones included: each column must print
// its own entry and nothing beyond the model's counts may appear.
TEST(BatteryModuleColumns, ColumnsPrintTheirOwnEntries) {
    BmsInfo bms{};
    for (std::size_t i = 0; i < bms.cellMillivolts.size(); ++i)
        bms.cellMillivolts[i] = static_cast<std::uint16_t>(1000 + i);
    for (std::size_t m = 0; m < 8; ++m) {
        const int k = static_cast<int>(m) + 1;
        bms.moduleSoc[m] = static_cast<std::uint8_t>(51 * k % 256);  // 20 %, 40 %, ...
        bms.moduleCurrent[m] = static_cast<std::int16_t>(100 * k);
        bms.pcbaTemperature[m] = static_cast<std::int16_t>(1000 * k);
        bms.cellTemperature[m] = static_cast<std::int16_t>(-1000 * k);
    }
    const char* kSoc[] = {" 20.00", " 40.00", " 60.00", " 80.00", "100.00", " 19.61", " 39.61"};

    for (const auto& s : kShapes) {
        SCOPED_TRACE(s.model);
        const auto v = splitValues(write(bms, s.model));
        const std::size_t cells = s.modules * s.cellsPerModule;
        ASSERT_EQ(v.size(), 4 * s.modules + cells);
        for (std::size_t m = 0; m < s.modules; ++m) {
            const std::string k = std::to_string(m + 1);
            EXPECT_EQ(v[m], kSoc[m]) << m;
            EXPECT_EQ(v[s.modules + cells + m], "    " + k + ".00") << m;
            EXPECT_EQ(v[2 * s.modules + cells + m], "   " + k + "0.00") << m;
            EXPECT_EQ(v[3 * s.modules + cells + m], "  -" + k + "0.00") << m;
        }
        // Module-major: module m, cell c is entry m * C + c.
        for (std::size_t i = 0; i < cells; ++i)
            EXPECT_EQ(v[s.modules + i], (i < 10 ? "1.00" : "1.0") + std::to_string(i)) << i;
    }
    // The mapping at the corners.
    EXPECT_EQ(splitValues(write(bms, 0))[6 + 4], "1.004");   // module 2, cell 1
    EXPECT_EQ(splitValues(write(bms, 0))[6 + 23], "1.023");  // module 6, cell 4
    EXPECT_EQ(splitValues(write(bms, 1))[2 + 12], "1.012");  // module 2, cell 1
    EXPECT_EQ(splitValues(write(bms, 2))[7 + 27], "1.027");  // module 7, cell 4
}

TEST(BatteryModuleColumns, ValueFormats) {
    struct SocCase {
        std::uint8_t raw;
        const char* text;
    };
    for (const auto& c : {SocCase{255, "100.00"}, SocCase{128, " 50.20"}, SocCase{1, "  0.39"}, SocCase{0, "  0.00"}}) {
        BmsInfo bms{};
        bms.moduleSoc[1] = c.raw;
        EXPECT_EQ(splitValues(write(bms, 1))[1], c.text) << int{c.raw};
    }

    struct CellCase {
        std::uint16_t millivolts;
        const char* text;
    };
    for (const auto& c : {CellCase{3650, "3.650"}, CellCase{65535, "65.535"}, CellCase{1, "0.001"}}) {
        BmsInfo bms{};
        bms.cellMillivolts[23] = c.millivolts;
        EXPECT_EQ(splitValues(write(bms, 1))[2 + 23], c.text) << c.millivolts;
    }

    // Currents and both temperatures are signed hundredths in an 8-wide field.
    struct HundredthsCase {
        std::int16_t raw;
        const char* text;
    };
    const HundredthsCase hundredths[] = {
        {-150, "   -1.50"},  {-32768, " -327.68"}, {32767, "  327.67"},
        {-6000, "  -60.00"}, {0, "    0.00"},      {-1, "   -0.01"},
    };
    for (const auto& c : hundredths) {
        BmsInfo bms{};
        bms.moduleCurrent[1] = c.raw;
        bms.pcbaTemperature[1] = c.raw;
        bms.cellTemperature[1] = c.raw;
        const auto v = splitValues(write(bms, 1));
        ASSERT_EQ(v.size(), 32u);
        EXPECT_EQ(v[27], c.text) << c.raw;
        EXPECT_EQ(v[29], c.text) << c.raw;
        EXPECT_EQ(v[31], c.text) << c.raw;
    }
}

}  // namespace
}  // namespace strovik
