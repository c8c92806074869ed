/*
 * Checks the text of the module-monitor group and the flag returned with it. The tests fill record
 * slots, have the plain writer lay them out, and split the result back into cells, which are found
 * at attribute * columns + module - 1. An all-zero module serves as the baseline for the format
 * tests. The last test covers the second path, where cells are formatted once, updated in place
 * and then laid out, and holds it to the plain writer's text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/csv/column_groups.hpp"

namespace strovik {
namespace {

// Written out here rather than taken from the writer's own constant, so that adding or dropping an
// attribute there makes the size checks fail.
constexpr std::size_t kAttributes = 25;

// The group's cells: everything after each comma. The group must open with
// a comma whenever it writes anything.
std::vector<std::string> cellsOf(const std::string& group) {
    // A comma starts a cell and other characters join the last one, so ",a,,b" gives "a", "" and
    // "b". Quotes get no special treatment, which is enough as long as no cell contains a comma.
    std::vector<std::string> cells;
    // Without a leading comma the loop below would call back() on an empty vector. An empty group
    // is reported as a failure too, so tests that expect no text compare the string directly.
    if (group.empty() || group.front() != ',') {
        ADD_FAILURE() << "group does not open with a comma: " << group;
        return cells;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (group[i] == ',')
            cells.emplace_back();
        else
            cells.back().push_back(group[i]);
    }
    return cells;
}

// The appended text together with the writer's return value, which is true when the highest module
// number exceeds the column count.
struct Written {
    std::string text;
    bool beyond;
};

// Starts from an empty string, so the text holds the group alone, with its opening comma.
Written write(const PmsInfo& slots, std::uint32_t highest, std::uint8_t columns) {
    Written w;
    w.beyond = writeModuleMonitorColumns(w.text, slots, highest, columns);
    return w;
}

// One module's 25 cells for a record of zeros, each with its comma in front. Blanks belong to the
// cells: voltages are padded to six characters, hence " 0.000". A raw temperature of 0 shows as
// -273.
const std::string kZeroModule =
    ",00.00.00, 0.000,0,.... ....,.... ...., 0.000,0,-273,0,0,0x00000000,0x0000,0x0000,0x0000,0x0000,0,"
    "0x0000,0x0000,0x0000,0x0000,0x0000,.... ....,.... ....,.... ....,0";

// The slot was not filled by any report, yet it is printed because the highest module number is 1.
TEST(ModuleMonitorColumns, OneSilentModuleInOneColumnPrintsAllZeroSlot) {
    const Written w = write(PmsInfo{}, 1, 1);
    EXPECT_EQ(w.text, kZeroModule);
    EXPECT_FALSE(w.beyond);
}

// The opening comma is what separates the group from the cell before it, so the caller adds none.
TEST(ModuleMonitorColumns, AppendsToWhatTheRowHoldsAlready) {
    std::string out = "12.5";
    writeModuleMonitorColumns(out, PmsInfo{}, 1, 1);
    EXPECT_EQ(out, "12.5" + kZeroModule);
}

// Each attribute reads its own field: a distinctive value in one field shows
// up in exactly one cell, every other cell keeps the all-zero text.
struct AttributeCase {
    // Shown by SCOPED_TRACE, to tell apart cases that share an attribute.
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(PmsModuleRecord&);
    std::size_t attribute;  // 0-based position in the header's order
    const char* expected;
};

// Bit fields print the highest bit first, in two groups of four: 0xA5 is 1010 0101 and gives "!.!.
// .!.!". The expected temperatures fit (raw - 2731) / 10 cut toward zero: 2981 gives 25, 2721
// gives -1, and 2730 gives 0 with no minus sign.
const AttributeCase kAttributeCases[] = {
    {"firmware",
     [](PmsModuleRecord& r) {
         // Version parts take at least two digits, so 1, 4 and 12 give "01.04.12".
         r.firmwareMajor = 1;
         r.firmwareMinor = 4;
         r.firmwarePatch = 12;
     },
     0, "01.04.12"},
    {"firmware255",
     [](PmsModuleRecord& r) {
         // Two digits are a minimum, not a limit: 255 is printed in full.
         r.firmwareMajor = 255;
         r.firmwarePatch = 255;
     },
     0, "255.00.255"},
    {"rs485", [](PmsModuleRecord& r) { r.rs485Millivolts = 3300; }, 1, " 3.300"},
    {"rs485Wide", [](PmsModuleRecord& r) { r.rs485Millivolts = 12050; }, 1, "12.050"},
    {"rs485Max", [](PmsModuleRecord& r) { r.rs485Millivolts = 65535; }, 1, "65.535"},
    {"fan", [](PmsModuleRecord& r) { r.fanMilliamps = 65535; }, 2, "65535"},
    {"heaterDesired", [](PmsModuleRecord& r) { r.heaterEnableDesired = 0xA5; }, 3, "!.!. .!.!"},
    {"heaterActual", [](PmsModuleRecord& r) { r.heaterEnableActual = 0x81; }, 4, "!... ...!"},
    {"heaterVoltage", [](PmsModuleRecord& r) { r.heaterMillivolts = 7; }, 5, " 0.007"},
    {"heaterCurrent", [](PmsModuleRecord& r) { r.heaterMilliamps = 1234; }, 6, "1234"},
    {"temp25", [](PmsModuleRecord& r) { r.temperatureReference = 2981; }, 7, "25"},
    {"temp1", [](PmsModuleRecord& r) { r.temperatureReference = 2741; }, 7, "1"},
    {"tempJustBelowZero", [](PmsModuleRecord& r) { r.temperatureReference = 2730; }, 7, "0"},
    {"tempMinus1", [](PmsModuleRecord& r) { r.temperatureReference = 2721; }, 7, "-1"},
    {"tempMinus3", [](PmsModuleRecord& r) { r.temperatureReference = 2700; }, 7, "-3"},
    {"tempMax", [](PmsModuleRecord& r) { r.temperatureReference = 65535; }, 7, "6280"},
    {"humidity", [](PmsModuleRecord& r) { r.relativeHumidity = 255; }, 8, "255"},
    {"fanEnabled", [](PmsModuleRecord& r) { r.fanEnabled = 1; }, 9, "1"},
    {"commStatus", [](PmsModuleRecord& r) { r.bpmCommStatus = 65580; }, 10, "0x0001002c"},
    {"commStatusMax", [](PmsModuleRecord& r) { r.bpmCommStatus = 0xFFFFFFFF; }, 10, "0xffffffff"},
    {"fet", [](PmsModuleRecord& r) { r.bqFetStatus = 65; }, 11, "0x0041"},
    {"safetyStatus", [](PmsModuleRecord& r) { r.bqSafetyStatus = 0xBEEF; }, 12, "0xbeef"},
    {"permanentFail", [](PmsModuleRecord& r) { r.bqPermanentFailStatus = 0x0102; }, 13, "0x0102"},
    {"chargeStatus", [](PmsModuleRecord& r) { r.bqChargeStatus = 0x0a0b; }, 14, "0x0a0b"},
    {"rebuilds", [](PmsModuleRecord& r) { r.bqRebuildCount = 40000; }, 15, "40000"},
    {"safetyFlags", [](PmsModuleRecord& r) { r.bqSafetyFlags = 0x1111; }, 16, "0x1111"},
    {"systemFlags", [](PmsModuleRecord& r) { r.bqSystemFlags = 0x2222; }, 17, "0x2222"},
    {"internal1", [](PmsModuleRecord& r) { r.bqInternalFlags1 = 0x3333; }, 18, "0x3333"},
    {"internal2", [](PmsModuleRecord& r) { r.bqInternalFlags2 = 0x4444; }, 19, "0x4444"},
    {"bpmSystem", [](PmsModuleRecord& r) { r.bpmSystemFlags = 0xFFFF; }, 20, "0xffff"},
    {"voltageBad", [](PmsModuleRecord& r) { r.heaterVoltageBadBits = 0x01; }, 21, ".... ...!"},
    {"currentBad", [](PmsModuleRecord& r) { r.heaterCurrentBadBits = 0x10; }, 22, "...! ...."},
    {"resistanceBad", [](PmsModuleRecord& r) { r.heaterResistanceBadBits = 0xFF; }, 23, "!!!! !!!!"},
    {"errorCount", [](PmsModuleRecord& r) { r.heaterErrorCount = 200; }, 24, "200"},
};

TEST(ModuleMonitorColumns, EachAttributeFormatsItsOwnField) {
    const std::vector<std::string> zero = cellsOf(kZeroModule);
    // Stops here on a wrong count, since the loop writes to expected[c.attribute] and would go out
    // of range.
    ASSERT_EQ(zero.size(), kAttributes);
    for (const AttributeCase& c : kAttributeCases) {
        SCOPED_TRACE(c.name);
        PmsInfo slots{};
        c.set(slots[0]);
        // Whole rows are compared, so a value that also leaks into a second cell fails the case.
        std::vector<std::string> expected = zero;
        expected[c.attribute] = c.expected;
        EXPECT_EQ(cellsOf(write(slots, 1, 1).text), expected);
    }
}

// With two columns, attribute a of module m is at a * 2 + m - 1. Fan current is attribute 2, so
// its cells are 4 and 5; temperature is attribute 7, at 14 and 15.
TEST(ModuleMonitorColumns, ModulesAreInnerLoopWithinEachAttribute) {
    PmsInfo slots{};
    slots[0].fanMilliamps = 11;
    slots[1].fanMilliamps = 22;
    slots[0].heaterErrorCount = 1;
    slots[1].heaterErrorCount = 2;
    slots[1].temperatureReference = 2981;

    const Written w = write(slots, 2, 2);
    const std::vector<std::string> cells = cellsOf(w.text);
    ASSERT_EQ(cells.size(), 2 * kAttributes);
    EXPECT_EQ(cells[0], "00.00.00");
    EXPECT_EQ(cells[4], "11");  // fan current, module 1
    EXPECT_EQ(cells[5], "22");  // fan current, module 2
    EXPECT_EQ(cells[14], "-273");
    EXPECT_EQ(cells[15], "25");
    // The row ends with module 2's error count, no comma after it.
    EXPECT_TRUE(w.text.ends_with(",1,2"));
    EXPECT_FALSE(w.beyond);
}

// Module 2 stays at zero between two modules with data. It must print the zero texts, not empty
// cells, which are kept for columns above the highest module number.
TEST(ModuleMonitorColumns, SilentModulesBelowTheHighestPrintAsZeros) {
    PmsInfo slots{};
    slots[0].fanMilliamps = 5;
    slots[2].fanMilliamps = 7;

    const std::vector<std::string> cells = cellsOf(write(slots, 3, 3).text);
    ASSERT_EQ(cells.size(), 3 * kAttributes);
    const std::vector<std::string> zero = cellsOf(kZeroModule);
    for (std::size_t a = 0; a < kAttributes; ++a) EXPECT_EQ(cells[a * 3 + 1], zero[a]) << "attribute " << a;
    EXPECT_EQ(cells[2 * 3 + 0], "5");
    EXPECT_EQ(cells[2 * 3 + 2], "7");
}

// Every row keeps the header's column count, whatever the current file's
// highest module number is.
struct ShapeCase {
    std::uint32_t highest;
    std::uint8_t columns;
    // The smaller of highest and columns.
    std::size_t printedModules;
    bool beyond;
};

TEST(ModuleMonitorColumns, RowAlwaysHasTheHeaderColumnCount) {
    const ShapeCase cases[] = {
        {0, 2, 0, false}, {1, 3, 1, false}, {2, 7, 2, false}, {7, 7, 7, false},
        {3, 3, 3, false}, {5, 2, 2, true},  {7, 1, 1, true},
    };
    PmsInfo slots{};
    // Gives each module its own number as error count, so the row's last cell tells which module
    // filled it.
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i].heaterErrorCount = static_cast<std::uint8_t>(i + 1);

    for (const ShapeCase& c : cases) {
        // The cast makes the column count print as a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(::testing::Message() << "highest " << c.highest << ", columns " << int{c.columns});
        const Written w = write(slots, c.highest, c.columns);
        EXPECT_EQ(w.beyond, c.beyond);

        const std::vector<std::string> cells = cellsOf(w.text);
        ASSERT_EQ(cells.size(), kAttributes * c.columns);
        for (std::size_t a = 0; a < kAttributes; ++a) {
            for (std::size_t m = 0; m < c.columns; ++m) {
                const std::string& cell = cells[a * c.columns + m];
                if (m < c.printedModules)
                    EXPECT_FALSE(cell.empty()) << "attribute " << a << " module " << m + 1;
                else
                    EXPECT_EQ(cell, "") << "attribute " << a << " module " << m + 1;
            }
        }
        // The last cell is the error count of the last column's module.
        const std::string last = c.printedModules == c.columns ? std::to_string(c.columns) : "";
        // Highest 5 with 2 columns ends in "2", while highest 1 with 3 columns ends in an empty
        // cell.
        EXPECT_EQ(cells.back(), last);
    }
}

// 25 attributes times 2 columns make 50 commas with nothing between them.
TEST(ModuleMonitorColumns, NoReportYetWithTwoColumnsWritesOnlyEmptyCells) {
    const Written w = write(PmsInfo{}, 0, 2);
    EXPECT_EQ(w.text, std::string(50, ','));
    EXPECT_FALSE(w.beyond);
}

// With no columns not even a comma is written, but a highest module number above 0 is still
// reported as beyond.
TEST(ModuleMonitorColumns, NoColumnsWritesNothingAtAll) {
    for (std::uint32_t highest : {0u, 1u, 7u}) {
        const Written w = write(PmsInfo{}, highest, 0);
        EXPECT_EQ(w.text, "") << "highest " << highest;
        EXPECT_EQ(w.beyond, highest > 0) << "highest " << highest;
    }
}

TEST(ModuleMonitorColumns, ModuleBeyondTheColumnsIsNotWritten) {
    PmsInfo slots{};
    slots[0].bqFetStatus = 0x0001;
    slots[1].bqFetStatus = 0x0002;
    slots[2].bqFetStatus = 0x0003;

    const Written w = write(slots, 3, 2);
    EXPECT_TRUE(w.beyond);
    const std::vector<std::string> cells = cellsOf(w.text);
    ASSERT_EQ(cells.size(), 2 * kAttributes);
    // The FET status is attribute 11, so with two columns its cells start at 11 * 2 = 22.
    EXPECT_EQ(cells[22], "0x0001");
    EXPECT_EQ(cells[23], "0x0002");
    // Looks through the whole row, since module 3's value must not turn up under another attribute
    // either.
    EXPECT_EQ(std::count(cells.begin(), cells.end(), "0x0003"), 0);
}

// Kept cells are brought up to a changed record attribute by attribute. A
// change in any byte of the record must leave them as a fresh formatting
// of the new record would, whichever field the byte belongs to.
TEST(ModuleMonitorColumns, KeptCellsFollowAChangeInAnyByteOfTheRecord) {
    // Some fields start away from zero, so that flips also alter values already in use: 0x01 in
    // the low byte of rs485Millivolts turns 12034 into 12035.
    PmsModuleRecord base{};
    base.rs485Millivolts = 12034;
    base.firmwareMajor = 3;
    base.temperatureReference = 2981;
    base.bpmCommStatus = 0x1002C;
    for (std::size_t offset = 0; offset < sizeof(PmsModuleRecord); ++offset) {
        // The lowest bit, the highest bit and all bits of the byte.
        for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
            PmsModuleRecord changed = base;
            // Goes through a byte copy with memcpy, so the flip can reach any offset without
            // naming the field there.
            unsigned char bytes[sizeof(PmsModuleRecord)];
            std::memcpy(bytes, &changed, sizeof bytes);
            bytes[offset] = static_cast<unsigned char>(bytes[offset] ^ flip);
            std::memcpy(&changed, bytes, sizeof bytes);

            ModuleMonitorCells kept;
            // The first call formats all attributes and keeps their inputs; the second skips those
            // whose input is unchanged. If an input left out part of what its text shows, the old
            // text would stay and differ from the fresh one.
            formatModuleMonitorCells(base, kept);
            formatModuleMonitorCells(changed, kept);
            ModuleMonitorCells fresh;
            formatModuleMonitorCells(changed, fresh);
            ASSERT_EQ(kept.texts, fresh.texts) << "byte " << offset << " ^ " << int{flip};

            // And the row laid out from kept cells is the plain writer's.
            PmsInfo records{};
            // The changed record is module 2 of three columns with highest number 2, so the row
            // has a zero module before it and an empty column after it.
            records[1] = changed;
            std::array<ModuleMonitorCells, kModuleMonitorSlots> slots;
            for (std::size_t m = 0; m < slots.size(); ++m) formatModuleMonitorCells(records[m], slots[m]);
            // Puts in the cells that were updated in place, so the layout is tested with them and
            // not with freshly formatted ones.
            slots[1] = kept;
            std::string fromCells;
            std::string plain;
            // The argument type picks the overload: kept cells are copied into place here, while
            // the next call formats straight from the records.
            writeModuleMonitorColumns(fromCells, slots, 2, 3);
            writeModuleMonitorColumns(plain, records, 2, 3);
            ASSERT_EQ(fromCells, plain) << "byte " << offset;
        }
    }
}

}  // namespace
}  // namespace strovik
