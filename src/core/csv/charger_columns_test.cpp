/*
 * Checks the text of the charger group cell by cell, starting from an all-zero record whose full
 * text is spelled out once. Fields that affect a single cell go through a table that changes one
 * field at a time and compares the whole row of cells. The status bits and the error bytes each
 * feed a code cell and a name list, so they have tests of their own that look at both cells
 * together.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/csv/column_groups.hpp"

namespace strovik {
namespace {

constexpr std::size_t kColumns = 20;

std::string write(const AimInfo& aim) {
    std::string out;
    writeChargerColumns(out, aim);
    return out;
}

// The 20 cells after the group's opening comma. No charger value holds a
// comma of its own, so splitting on commas recovers the columns.
std::vector<std::string> cellsOf(const std::string& group) {
    std::vector<std::string> cells;
    // A first character other than a comma would reach cells.back() while the vector is still
    // empty, which is undefined. ADD_FAILURE is used because the ASSERT macros cannot return from
    // a function that yields a value.
    if (group.empty() || group.front() != ',') {
        ADD_FAILURE() << "group does not open with a comma: " << group;
        return cells;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        // A comma opens a cell instead of closing one, so the group's opening comma creates cell 0
        // and a trailing comma leaves an empty last cell. That is how the zero record, which ends
        // in a comma, still splits into 20.
        if (group[i] == ',')
            cells.emplace_back();
        else
            cells.back().push_back(group[i]);
    }
    return cells;
}

// Cells 3 and 19, the two name lists, are empty here. Cell 8 shows "0" because a charger status
// without a name prints as its number.
const std::string kZeroRecord = ",  0.0,0,0x0000,,0x000,0x00,0,0,0,  0.0,  0.0,  0.0,0,0,0,0,0,0,0x00 0x00 0x00,";

TEST(ChargerColumns, RecordBeforeAnyReportPrintsZerosAndEmptyLists) {
    EXPECT_EQ(write(AimInfo{}), kZeroRecord);
    EXPECT_EQ(cellsOf(kZeroRecord).size(), kColumns);
}

TEST(ChargerColumns, AppendsToWhatTheRowHoldsAlready) {
    std::string out = "3.99";
    writeChargerColumns(out, AimInfo{});
    EXPECT_EQ(out, "3.99" + kZeroRecord);
}

// One field set to a telling value; the named column shows it and every
// other column keeps its all-zero text.
struct ColumnCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(AimInfo&);
    // Indexes the expected cells unchecked, so it must stay below kColumns.
    std::size_t column;  // 0-based
    const char* expected;
};

// Only fields that change exactly one cell fit this table. The two error byte cases qualify
// because their bits name no error, which leaves cell 19 empty; statusBits is absent since it
// would alter cells 2 and 3 at once.
const ColumnCase kColumnCases[] = {
    {"lcdSpeedMax", [](AimInfo& a) { a.lcdSpeed = 32767; }, 0, "327.7"},
    {"lcdSpeed", [](AimInfo& a) { a.lcdSpeed = 4567; }, 0, " 45.7"},
    {"gear", [](AimInfo& a) { a.gearSelected = 3; }, 1, "3"},
    {"chargerErrors", [](AimInfo& a) { a.chargerErrors = 0x3FF; }, 4, "0x3ff"},
    {"j1772", [](AimInfo& a) { a.j1772State = 0x70; }, 5, "0x70"},
    {"evse", [](AimInfo& a) { a.evseCurrentCapacity = 127; }, 6, "127"},
    {"isolation", [](AimInfo& a) { a.isolationImpedance = 63750; }, 7, "63750"},
    {"statusIdle", [](AimInfo& a) { a.eltekStatus = 1; }, 8, "Idle"},
    {"statusCharge", [](AimInfo& a) { a.eltekStatus = 2; }, 8, "Charge"},
    {"statusRecoverable", [](AimInfo& a) { a.eltekStatus = 3; }, 8, "Recoverable Error"},
    {"statusNonRecoverable", [](AimInfo& a) { a.eltekStatus = 4; }, 8, "Non-recoverable Error"},
    {"statusUnknown", [](AimInfo& a) { a.eltekStatus = 5; }, 8, "5"},
    {"statusHigh", [](AimInfo& a) { a.eltekStatus = 255; }, 8, "255"},
    {"mainsCurrent", [](AimInfo& a) { a.eltekMainsCurrent = 123; }, 9, " 12.3"},
    {"dcCurrent", [](AimInfo& a) { a.eltekDcCurrent = 65535; }, 10, "6553.5"},
    {"dcVoltage", [](AimInfo& a) { a.eltekDcVoltage = 1164; }, 11, "116.4"},
    {"frequency", [](AimInfo& a) { a.eltekMainsFrequency = 246; }, 12, "246"},
    {"primaryTemperature", [](AimInfo& a) { a.eltekPrimaryTemperature = -10; }, 13, "-10"},
    {"secondaryTemperature", [](AimInfo& a) { a.eltekSecondaryTemperature = -128; }, 14, "-128"},
    {"mainsVoltage", [](AimInfo& a) { a.eltekMainsVoltage = 230; }, 15, "230"},
    {"maxPower", [](AimInfo& a) { a.eltekMaxPower = 65535; }, 16, "65535"},
    {"availablePower", [](AimInfo& a) { a.eltekAvailablePower = 255; }, 17, "255"},
    {"errorByte2First",
     [](AimInfo& a) {
         // Index 2 of the array is printed first, so 0xFF set here leads the cell.
         a.eltekErrors = {0x00, 0x00, 0xFF};
     },
     18, "0xff 0x00 0x00"},
    // Bits that name no error, so the list stays empty.
    {"errorBytesOrder",
     [](AimInfo& a) {
         a.eltekErrors = {0x02, 0x0C, 0xAB};
     },
     18, "0xab 0x0c 0x02"},
};

TEST(ChargerColumns, EachColumnFormatsItsOwnField) {
    const std::vector<std::string> zero = cellsOf(kZeroRecord);
    for (const ColumnCase& c : kColumnCases) {
        SCOPED_TRACE(c.name);
        AimInfo aim{};
        c.set(aim);
        std::vector<std::string> expected = zero;
        expected[c.column] = c.expected;
        // Comparing all the cells, not just the named one, also catches a value that lands in a
        // neighbouring column or a separator that is lost or doubled.
        EXPECT_EQ(cellsOf(write(aim)), expected);
    }
}

struct ListCase {
    unsigned value;
    const char* expected;
};

struct StatusCase {
    std::uint16_t statusBits;
    const char* hex;
    const char* items;
};

// The names come out from the lowest bit up: 0x4100 has bits 8 and 14 set and lists "Battery
// Interlock Open" before "OK to Charge". 0xFFF8 sets bits 3 to 15 and gives all thirteen names.
TEST(ChargerColumns, StatusItemsListMatchingNamesInTableOrder) {
    const StatusCase cases[] = {
        {0x0018, "0x0018", "Side Stand Up | Start Pressed"},
        {0x8000, "0x8000", "Charger Fan On"},
        {0x4100, "0x4100", "Battery Interlock Open | OK to Charge"},
        {0xFFF8, "0xfff8",
         "Side Stand Up | Start Pressed | Mode Pressed | Clutch In | Brake Applied | Battery Interlock Open | "
         "Charger Failure | Isolation Breakdown | Charger Fan Overcurrent | Gear Sensor Fail | "
         "Side Stand Sensor Fail | OK to Charge | Charger Fan On"},
        {0x0007, "0x0007", ""},  // bits 2-0 carry no status
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.hex);
        AimInfo aim{};
        aim.statusBits = c.statusBits;
        const std::vector<std::string> cells = cellsOf(write(aim));
        // Must be fatal, since the indexing below would run past a short vector. It leaves the
        // whole test, so the remaining cases are not run.
        ASSERT_EQ(cells.size(), kColumns);
        EXPECT_EQ(cells[2], c.hex);
        EXPECT_EQ(cells[3], c.items);
    }
}

// The cases together pin down which bits have names. 0xFF0000 and 0x00FD02 list nothing, which
// leaves bit 1 of byte 1 and seven bits of byte 0 for the eight names that 0xFFFFFF prints.
TEST(ChargerColumns, ErrorListEndsTheGroupWithoutComma) {
    // Error bytes 0, 1, 2 as the record holds them; the list is the last
    // text of the group, so it is matched against the very end.
    const ListCase cases[] = {
        {0x000201, "0x00 0x02 0x01,MODFAIL | DCOVS"},
        {0x000000, "0x00 0x00 0x00,"},
        {0xFF0000, "0xff 0x00 0x00,"},  // byte 2 names nothing
        {0x00FD02, "0x00 0xfd 0x02,"},  // neither do the other unnamed bits
        {0x000080, "0x00 0x00 0x80,CURRLIM"},
        {0xFFFFFF,
         "0xff 0xff 0xff,MODFAIL | CURRLIM | LOWTEMP | HIGHTEMP | LOWMAINS | HIGHMAINS | SCICOMMFAIL | DCOVS"},
    };
    for (const ListCase& c : cases) {
        AimInfo aim{};
        // The lowest eight bits go to index 0, so 0x000201 becomes {0x01, 0x02, 0x00} and prints
        // as "0x00 0x02 0x01", the same order as the digits of the literal.
        aim.eltekErrors = {static_cast<std::uint8_t>(c.value), static_cast<std::uint8_t>(c.value >> 8),
                           static_cast<std::uint8_t>(c.value >> 16)};
        const std::string group = write(aim);
        // The expected text spans the last two cells. The comma put before it makes sure that the
        // match starts at a cell boundary.
        EXPECT_TRUE(group.ends_with(std::string(",") + c.expected)) << std::hex << c.value << ": " << group;
        EXPECT_EQ(cellsOf(group).size(), kColumns);
    }
}

}  // namespace
}  // namespace strovik
