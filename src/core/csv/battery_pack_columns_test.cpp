/*
 * Checks the text of the battery pack's 38 cells, mostly through writeBatteryPackColumns as a
 * whole. The fixture holds one record and one pair of energy totals; a test sets fields, writes a
 * row and compares either the full text or a range of cells picked by header column number. Each
 * write also adds to the totals, so a test's rows build on one another where power is not zero.
 * Tables of cases cover the bit fields, signs, extremes and differences between models.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/csv/column_groups.hpp"
#include "core/csv/csv_writer.hpp"
#include "core/output/buffered_csv.hpp"

namespace strovik {
namespace {

constexpr int kFirstColumn = 27;  // "Korvel Min SOC(%)"
// Columns 27 to 64, with the insulation resistance last.
constexpr std::size_t kColumnCount = 38;

// The cells of an unquoted group, without their commas.
std::vector<std::string> splitCells(const std::string& group) {
    // A cell is stored when its comma is met, so text after the last comma would go unnoticed
    // without the check at the end. Quotes are not understood: a customer code with a comma in it
    // would be split in two.
    std::vector<std::string> cells;
    std::string cell;
    for (char ch : group) {
        if (ch == ',') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell.push_back(ch);
        }
    }
    EXPECT_EQ(cell, "") << "the group must end with a comma";
    return cells;
}

// GoogleTest builds a new fixture for each test, so every test starts from a zeroed record and
// zero totals.
class BatteryPackColumns : public ::testing::Test {
protected:
    // Not a pure read: each call counts as a further row in totals.
    std::string write(int model = 0) {
        std::string out;
        writeBatteryPackColumns(out, bms, model, totals);
        return out;
    }
    std::vector<std::string> cells(int model = 0) {
        auto c = splitCells(write(model));
        EXPECT_EQ(c.size(), kColumnCount);
        // The size check above does not stop the test, so the resize keeps later lookups by column
        // in bounds when the count is wrong.
        c.resize(kColumnCount);
        return c;
    }
    // Column `first` to `last` (numbered as in the header) of one row,
    // each with its comma.
    std::string columns(int first, int last, int model = 0) {
        const auto c = cells(model);
        std::string text;
        // Header numbers become positions by taking off kFirstColumn: column 37 is cell 10.
        for (int i = first; i <= last; ++i) text += c[static_cast<std::size_t>(i - kFirstColumn)] + ",";
        return text;
    }

    BmsInfo bms{};
    EnergyTotals totals{};
};

TEST_F(BatteryPackColumns, WholeModelZeroGroupOnFirstRowAfterHeader) {
    bms.bmsMinSoc = 87;
    bms.bqMinSoc = 85;
    bms.bmsMode = 0x02;
    // Bit 4 of the second byte. The marks run from the high bit down, so it is the last mark of
    // that byte's first four.
    bms.bmsFaults = {0x00, 0x10, 0x00, 0x00};
    bms.debug1 = 3;
    bms.debug2 = 0;
    bms.batteryVoltage = 404;
    bms.batteryCurrent = -52;
    bms.maxDischargeCurrent = 300;
    bms.maxRegenCurrent = 60;
    bms.contactorStatus = 0x02;
    bms.maxTemperature = 31;
    bms.minTemperature = 27;
    // The record's own extremes and the cell array are separate sources: columns 54 to 56 print
    // these two, while columns 52 and 53 search the array. Both are set to agree here.
    bms.highCellMillivolts = 3368;
    bms.lowCellMillivolts = 3351;
    bms.cellMillivolts.fill(3360);
    // Entry 6 is cell 7 and entry 17 is cell 18, as the cells are numbered from 1.
    bms.cellMillivolts[6] = 3368;
    bms.cellMillivolts[17] = 3351;
    bms.firmwareRev = {2, 5, 17};
    bms.hardwareRev = 3;
    bms.highVoltage = 1;
    bms.customerCode = {'A', 'B', 'C'};
    bms.moduleExists = 0x3F;
    bms.insulationResistance = 5000;

    // The derived cells: 52 / 40 = 1.30 for the C-rate, 404 * 52 / 1000 = 21.01 for the power, and
    // 21.008 / 3600 = 0.006 for the first second's energy. Firmware byte 17 prints in hex as 11.
    EXPECT_EQ(write(0),
              "87,85,Drive,Main,.... ....  ...! ....  .... ....  .... ....  ,3,0,404,-52, 1.30, 21.01, 0.006, "
              "0.000,300,60,Closed,Closed,Open,Correct,0,0,No,0,31,27,7,18,3.368,3.351,   17,. . . . . . . . "
              ",02.05.11,3,Yes,ABC,1111 1111 1111 1111 1111 1111 ,. . 6 5 4 3 2 1 ,5000,");
}

// What every row before the file's first battery record shows.
TEST_F(BatteryPackColumns, ZeroedRecord) {
    // The part the three models share. Zero current gives "-0.00" for both C-rate and power, and
    // the equal cells give position 1 for both extremes.
    const std::string head =
        "0,0,Standby,Main,.... ....  .... ....  .... ....  .... ....  ,0,0,0,0,-0.00, -0.00, 0.000, 0.000,0,0,"
        "Closed,Open,Open,Correct,0,0,No,0,0,0,1,1,0.000,0.000,    0,. . . . . . . . ,00.00.00,0,No,,";
    // Model 0 marks clear intrabalance bits with 1, so its zeroed masks print as ones; the other
    // models print dots for clear bits.
    EXPECT_EQ(write(0), head + "1111 1111 1111 1111 1111 1111 ,. . . . . . . . ,0,");
    EXPECT_EQ(write(1), head + ". . . . . . . . ,. . . . . . . . ,0,");
    EXPECT_EQ(write(2), head + ". . . . . . . . ,. . . . . . . . ,0,");
    // Three rows were written, and their negative zero power left both totals at zero.
    EXPECT_EQ(totals.totalEnergy, 0.0f);
    EXPECT_EQ(totals.totalRegenEnergy, 0.0f);
}

TEST_F(BatteryPackColumns, ModeAndChargeStage) {
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x00, "Standby,Main,"},  {0x01, "Charge,Main,"}, {0x06, "Drive,Equalize,"},
        {0x08, "Standby,Float,"}, {0x0F, "N/A,N/A,"},     {0xF2, "Drive,Main,"},  // bits 4-7 unused
    };
    // Bits 0-1 pick the first text and bits 2-3 the second: 0x06 is 2 for Drive and 1 for
    // Equalize.
    for (const auto& [mode, text] : cases) {
        bms.bmsMode = mode;
        EXPECT_EQ(columns(29, 30), text) << int{mode};
    }
}

TEST_F(BatteryPackColumns, ContactorsAndInsulationMeasurement) {
    // Bits 0, 1 and 4 drive the three contactor cells, bits 2-3 the insulation text. In 0x1B all
    // three contactor bits are set and bits 2-3 hold 2, which reads Fault; 0xE0 shows that bits
    // 5-7 change nothing.
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x00, "Closed,Open,Open,Correct,"},   {0x1B, "Open,Closed,Closed,Fault,"},
        {0x01, "Open,Open,Open,Correct,"},     {0x02, "Closed,Closed,Open,Correct,"},
        {0x10, "Closed,Open,Closed,Correct,"}, {0x04, "Closed,Open,Open,In Progress,"},
        {0x0C, "Closed,Open,Open,N/A,"},       {0xE0, "Closed,Open,Open,Correct,"},
    };
    for (const auto& [status, text] : cases) {
        bms.contactorStatus = status;
        EXPECT_EQ(columns(42, 45), text) << int{status};
    }
}

// Voltage, current, C-rate and power (columns 34 to 37). The power is
// stored in single precision before it is printed, and a zero product
// keeps the sign of its negative divisor.
TEST_F(BatteryPackColumns, CRateAndBatteryPower) {
    struct Case {
        int model;
        std::int16_t current;
        std::uint16_t voltage;
        const char* text;
    };
    // The C-rate divides by -40, -70 and -90 for models 0, 1 and 2. In the row of -32768 A at
    // 65535 V the exact power is 2147450.88, but a float of that size has steps of 0.25, so
    // 2147451.00 is printed.
    const Case cases[] = {
        {0, -40, 400, "400,-40, 1.00, 16.00,"},
        {0, 80, 400, "400,80,-2.00,-32.00,"},
        {1, -35, 100, "100,-35, 0.50,  3.50,"},
        {2, -45, 100, "100,-45, 0.50,  4.50,"},
        {0, -100, 400, "400,-100, 2.50, 40.00,"},
        {0, 0, 400, "400,0,-0.00, -0.00,"},
        {1, 0, 0, "0,0,-0.00, -0.00,"},
        {0, 1, 1, "1,1,-0.03, -0.00,"},
        {0, -32768, 65535, "65535,-32768,819.20,2147451.00,"},
        {2, 32767, 65535, "65535,32767,-364.08,-2147385.25,"},
    };
    for (const auto& c : cases) {
        bms.batteryCurrent = c.current;
        bms.batteryVoltage = c.voltage;
        EXPECT_EQ(columns(34, 37, c.model), c.text) << "model " << c.model << " current " << c.current;
    }
}

// Each row counts as one second at its power; positive power feeds the
// energy total, negative the regen total, zero neither.
TEST_F(BatteryPackColumns, EnergyTotalsAccumulateOverRows) {
    struct Row {
        std::int16_t current;
        const char* text;  // columns 37 to 39
    };
    // One second at 40 kW is 40 / 3600 = 0.0111, so two such rows read 0.022 and three 0.033. The
    // order matters: each row expects the sums left by those before it, and the zero row must
    // leave both unchanged.
    const Row rows[] = {
        {-100, " 40.00, 0.011, 0.000,"}, {0, " -0.00, 0.011, 0.000,"},   {-100, " 40.00, 0.022, 0.000,"},
        {100, "-40.00, 0.022,-0.011,"},  {100, "-40.00, 0.022,-0.022,"}, {-100, " 40.00, 0.033,-0.022,"},
    };
    bms.batteryVoltage = 400;
    for (const auto& r : rows) {
        bms.batteryCurrent = r.current;
        EXPECT_EQ(columns(37, 39), r.text) << r.current;
    }
}

TEST_F(BatteryPackColumns, HeaderLineResetsTheEnergyTotals) {
    StringSink sink;
    BufferedCsv csvFileBuffered(sink);
    CsvFile& csvFile = csvFileBuffered.csv;
    bms.batteryVoltage = 400;
    // Both signs of current are needed, so that each total is nonzero before the header is written
    // and the reset can be seen.
    for (std::int16_t current : {-100, -100, 100}) {
        bms.batteryCurrent = current;
        std::string out;
        writeBatteryPackColumns(out, bms, 0, csvFile.totals);
    }
    // Fatal checks, since the zeros expected below would prove nothing if the totals had never
    // moved.
    ASSERT_NE(csvFile.totals.totalEnergy, 0.0f);
    ASSERT_NE(csvFile.totals.totalRegenEnergy, 0.0f);

    writeCompleteRowHeader(csvFile, 0, 0);
    EXPECT_EQ(csvFile.totals.totalEnergy, 0.0f);
    EXPECT_EQ(csvFile.totals.totalRegenEnergy, 0.0f);

    // The next row must start from nothing: 0.011 is this row's energy alone, and the regen total
    // is back at 0.000.
    bms.batteryCurrent = -100;
    std::string out;
    writeBatteryPackColumns(out, bms, 0, csvFile.totals);
    EXPECT_NE(out.find(" 40.00, 0.011, 0.000,"), std::string::npos) << out;
}

// "High Cell Num" and "Low Cell Num" search every cell of the model, each
// taken as signed 16-bit; 0 means no cell beat the start value.
TEST_F(BatteryPackColumns, CellPositionsSearchAllCellsOfTheModel) {
    struct Case {
        const char* what;
        int model;
        std::uint16_t base;
        std::vector<std::pair<std::size_t, std::uint16_t>> cells;
        const char* text;  // columns 52 and 53
    };
    // Entries count from 0 and printed positions from 1. Models 0 and 1 search 24 cells and model
    // 2 searches 28, so the values at entries 24 to 27 are bait for the smaller models. 40000
    // taken as signed is -25536, which makes it the lowest cell rather than the highest.
    const Case cases[] = {
        {"extremes inside", 0, 3360, {{6, 3368}, {17, 3351}}, "7,18,"},
        {"all equal", 0, 3360, {}, "1,1,"},
        {"first of equal wins, cells 25-28 ignored", 0, 3360, {{3, 3370}, {9, 3370}, {24, 9999}, {27, 1}}, "4,1,"},
        {"model 1 last cell", 1, 3600, {{23, 3700}, {12, 3500}, {25, 1}}, "24,13,"},
        {"model 2 seventh module", 2, 3300, {{27, 3400}, {24, 3200}}, "28,25,"},
        {"model 2 cells 26 and 27", 2, 3300, {{25, 3301}, {26, 3299}}, "26,27,"},
        {"above 32767 is negative", 0, 3000, {{3, 40000}}, "1,4,"},
        {"none below 32767", 0, 32767, {}, "1,0,"},
        {"none above -32767", 2, 0x8000, {}, "0,1,"},
        {"all -1", 1, 0xFFFF, {}, "1,1,"},
    };
    for (const auto& c : cases) {
        // Refilling all entries clears what the previous case set.
        bms.cellMillivolts.fill(c.base);
        for (const auto& [index, value] : c.cells) bms.cellMillivolts[index] = value;
        EXPECT_EQ(columns(52, 53, c.model), c.text) << c.what;
    }
}

TEST_F(BatteryPackColumns, ReportedCellExtremesAndImbalance) {
    struct Case {
        std::uint16_t high, low;
        const char* text;  // columns 54 to 56
    };
    // The difference keeps its sign, and the width of 5 is a minimum: -65535 takes six characters
    // and is not cut.
    const Case cases[] = {
        {3600, 3620, "3.600,3.620,  -20,"},
        {3368, 3351, "3.368,3.351,   17,"},
        {65535, 0, "65.535,0.000,65535,"},
        {0, 65535, "0.000,65.535,-65535,"},
    };
    for (const auto& c : cases) {
        bms.highCellMillivolts = c.high;
        bms.lowCellMillivolts = c.low;
        EXPECT_EQ(columns(54, 56), c.text) << c.high << " " << c.low;
    }
}

// Most fields get the top or bottom of their type, so a cell printed through too narrow or wrongly
// signed a type would show another number.
TEST_F(BatteryPackColumns, IntegerCellsPrintFullRangeWithTheirSign) {
    bms.bmsMinSoc = 255;
    bms.bqMinSoc = 254;
    bms.debug1 = 255;
    bms.debug2 = 128;
    bms.batteryVoltage = 65535;
    bms.batteryCurrent = -32768;
    bms.maxDischargeCurrent = 65535;
    bms.maxRegenCurrent = 65534;
    bms.chargeCurrentSetpoint = 255;
    bms.chargeVoltageSetpoint = 65535;
    bms.interBalanceRequestNumber = 200;
    bms.maxTemperature = -40;
    bms.minTemperature = -32768;
    bms.hardwareRev = 255;
    // Above the signed 32-bit range, so this goes through the separate branch of
    // writeInsulationColumn.
    bms.insulationResistance = 4294967295u;
    const auto c = cells();
    auto at = [&](int column) { return c[static_cast<std::size_t>(column - kFirstColumn)]; };
    EXPECT_EQ(at(27), "255");
    EXPECT_EQ(at(28), "254");
    EXPECT_EQ(at(32), "255");
    EXPECT_EQ(at(33), "128");
    EXPECT_EQ(at(34), "65535");
    EXPECT_EQ(at(35), "-32768");
    EXPECT_EQ(at(40), "65535");
    EXPECT_EQ(at(41), "65534");
    EXPECT_EQ(at(46), "255");
    EXPECT_EQ(at(47), "65535");
    EXPECT_EQ(at(49), "200");
    EXPECT_EQ(at(50), "-40");
    EXPECT_EQ(at(51), "-32768");
    EXPECT_EQ(at(59), "255");
    EXPECT_EQ(at(64), "4294967295");
}

TEST_F(BatteryPackColumns, YesNoFlagsTakeAnyNonzeroValue) {
    // 0x80 has bit 0 clear, so a test of that bit alone would print No.
    const std::pair<std::uint8_t, const char*> cases[] = {{0, "No"}, {1, "Yes"}, {0x80, "Yes"}, {0xFF, "Yes"}};
    for (const auto& [flag, text] : cases) {
        bms.endOfCharge = flag;
        bms.highVoltage = flag;
        const auto c = cells();
        EXPECT_EQ(c[48 - kFirstColumn], text) << int{flag};
        EXPECT_EQ(c[60 - kFirstColumn], text) << int{flag};
    }
}

TEST_F(BatteryPackColumns, BitMarkCells) {
    // The fault marks run from bit 7 to bit 0: 0x80 marks the first place and 0x01 the last.
    bms.bmsFaults = {0x80, 0x00, 0x01, 0xFF};
    // Module masks print the module's number for a set bit, highest first: 0x41 has bits 6 and 0,
    // giving 7 and 1.
    bms.moduleInterbalanceActive = 0x41;
    bms.firmwareRev = {1, 10, 255};
    bms.moduleExists = 0x81;
    const auto c = cells();
    EXPECT_EQ(c[31 - kFirstColumn], "!... ....  .... ....  .... ...!  !!!! !!!!  ");
    EXPECT_EQ(c[57 - kFirstColumn], ". 7 . . . . . 1 ");
    EXPECT_EQ(c[58 - kFirstColumn], "01.0a.ff");
    EXPECT_EQ(c[63 - kFirstColumn], "8 . . . . . . 1 ");
}

// Model 0 shows one cell mask per module; the others one module mask,
// whatever the unused entries hold.
TEST_F(BatteryPackColumns, ModuleIntrabalanceByModel) {
    struct Case {
        int model;
        std::array<std::uint8_t, 6> bytes;
        const char* text;
    };
    // In model 0 the marks run from bit 0 up and a set bit prints a dot, so 0x01 gives ".111".
    // Only the low four bits count: 0xF0 prints like 0x00. Models 1 and 2 read the first byte
    // alone, and the 0xFF bytes after it must not show.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0}, "1111 1111 1111 1111 1111 1111 "},
        {0, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}, ".... .... .... .... .... .... "},
        {0, {0x01, 0x05, 0x00, 0x0F, 0xF0, 0x08}, ".111 .1.1 1111 .... 1111 111. "},
        {1, {0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ". . . . . . 2 1 "},
        {2, {0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ". 7 . . . . . 1 "},
    };
    for (const auto& c : cases) {
        bms.moduleIntrabalanceActive = c.bytes;
        EXPECT_EQ(cells(c.model)[62 - kFirstColumn], c.text) << c.model;
    }
}

// The code is the text up to its first zero byte; a cell that would break
// the row's columns is quoted.
TEST_F(BatteryPackColumns, CustomerCode) {
    // The row with an empty code serves as the frame for the cases. Repeated rows stay identical
    // because zero power leaves the energy totals at zero.
    const std::string blank = write();
    std::size_t cut = 0;
    // Skips the 34 commas of columns 27 to 60, which leaves cut at the start of column 61.
    for (int commas = 0; commas < 61 - kFirstColumn; ++commas) cut = blank.find(',', cut) + 1;
    ASSERT_EQ(blank[cut], ',') << "the zeroed record's code cell is empty";
    const std::string before = blank.substr(0, cut);
    const std::string after = blank.substr(cut);

    struct Case {
        std::array<char, 3> code;
        const char* cell;
    };
    // A zero byte ends the code even when letters follow, so A, zero, C prints A. Commas, quotes
    // and line breaks make the cell quoted, with inner quotes doubled; plain spaces are kept
    // unquoted.
    const Case cases[] = {
        {{'A', 'B', 'C'}, "ABC"},         {{'A', 'B', '\0'}, "AB"},     {{'A', '\0', 'C'}, "A"},
        {{'\0', 'X', 'Y'}, ""},           {{'A', ',', 'B'}, "\"A,B\""}, {{'"', 'x', '\0'}, "\"\"\"x\""},
        {{'\r', '\n', '\0'}, "\"\r\n\""}, {{' ', 'Q', ' '}, " Q "},
    };
    for (const auto& c : cases) {
        bms.customerCode = c.code;
        // Compares the whole row rather than using cells(), which would split a quoted comma, and
        // so also shows that no neighbouring cell changes.
        EXPECT_EQ(write(), before + c.cell + after) << c.cell;
    }
}

}  // namespace
}  // namespace strovik
