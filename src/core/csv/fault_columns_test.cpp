/*
 * Checks the text of the fault column group cell by cell. The fixture starts with zeroed fault and
 * controller records; a test sets the fields it needs, then write() runs writeFaultColumns and
 * splits the result into unquoted cells. raw() returns the text of the latest write() before
 * splitting, for checks on exact bytes and quotes. Cells are picked by the Column enumerators, so
 * these must stand in the order in which the group is written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/csv/column_groups.hpp"
#include "testing/csv_reader.hpp"

namespace strovik {
namespace {

// Splits the group's output into its cells with the strict CSV reader. Every
// cell must end with its own comma; a quoted cell is unquoted (inner quotes
// undoubled).
std::vector<std::string> cellsOf(const std::string& text) {
    // The group is only part of a row and has no line end of its own, so one is added for the
    // reader.
    const testing::CsvTable table = testing::readCsv(text + "\r\n");
    if (!table.error.empty() || table.rows.size() != 1) {
        ADD_FAILURE() << "not one well-formed line (" << table.error << "): " << text;
        return {};
    }
    std::vector<std::string> cells = table.rows.front();
    // A comma after each cell leaves one empty cell at the end: "a,b," reads as a, b and an empty
    // text.
    if (!cells.back().empty()) {
        ADD_FAILURE() << "last cell without its comma in: " << text;
        return cells;
    }
    cells.pop_back();  // what follows the last comma
    return cells;
}

// The values are cell positions counted from 0, so kColumnCount comes out as 13 only while it
// stays last.
enum Column {
    kFault,
    kFaultList,
    kStatus,
    kMcFault,
    kDescription,
    kVcu12V,
    kVcu5V,
    kVref,
    kAmbient,
    kDashCurrent,
    kChargerCurrent,
    kFanCurrent,
    kVcuTemperature,
    kColumnCount
};

class FaultColumns : public ::testing::Test {
protected:
    std::vector<std::string> write(int model) {
        // The writer appends, so a second call in one test would otherwise see both texts.
        out_.clear();
        writeFaultColumns(out_, fault, dmc, model);
        auto cells = cellsOf(out_);
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(kColumnCount)) << out_;
        // A wrong cell count is reported above without ending the test; the resize keeps indexing
        // by Column in range after it.
        cells.resize(kColumnCount);
        return cells;
    }
    const std::string& raw() const { return out_; }

    FaultInfo fault{};
    DmcInfo dmc{};

private:
    std::string out_;
};

// The spare reading is decoded but has no column: it must not show.
TEST_F(FaultColumns, ClearedRecordWritesExactText) {
    // Zero readings still go through the offsets: 0 * 0.503 - 28.307 prints as -28.3, and -0.776 /
    // 0.00286 as -271.3.
    const std::string cleared =
        " ,"
        ".... ....  .... ....  .... ....  .... ....  .... ....  .... ....  .... ....  ,"
        ".... ....,0,,"
        " 0.00,0.00,0.00,-28.3,0x00,0x00,0x00,-271.3,";
    write(0);
    EXPECT_EQ(raw(), cleared);
    fault.spareMeasurement = 0xFF;
    write(0);
    EXPECT_EQ(raw(), cleared);
}

TEST_F(FaultColumns, VehicleFaultsInFaultListAndDescriptionPerModel) {
    // The highest bit of the first byte and the lowest bit of the last one land at the two ends of
    // the mark cell.
    fault.faultBytes = {0x80, 0, 0, 0, 0, 0, 0x01};
    const struct {
        int model;
        const char* description;
    } cases[] = {
        {0, "SERVICE REQ'D V1  : VCU Temperature Too High | CONNECT AC POWER : AC Not Connected In Charge Mode"},
        {1, "SYSTEM FAULT V1  : VCU Temperature Too High | CONNECT AC POWER : AC Not Connected In Charge Mode"},
        {2, "SYSTEM FAULT V1  : VCU Temperature Too High | CONNECT AC POWER : AC Not Connected In Charge Mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const auto cells = write(c.model);
        EXPECT_EQ(cells[kFault], "YES");
        EXPECT_EQ(cells[kFaultList], "!... ....  .... ....  .... ....  .... ....  .... ....  .... ....  .... ...!  ");
        EXPECT_EQ(cells[kMcFault], "0");
        EXPECT_EQ(cells[kDescription], c.description);
    }
}

TEST_F(FaultColumns, DriveControllerCodeAloneIsAFault) {
    dmc.faultCode = 20;
    const struct {
        int model;
        const char* description;
    } cases[] = {
        {0, "SERVICE REQ'D D20  : DMC -- Motor Over-Current"},
        {1, ""},
        {2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const auto cells = write(c.model);
        EXPECT_EQ(cells[kFault], "YES");
        EXPECT_EQ(cells[kMcFault], "20");
        EXPECT_EQ(cells[kDescription], c.description);
    }
}

TEST_F(FaultColumns, McFaultPrintsTheCodeUnsigned) {
    // 200 is above 127, so a signed byte would print -56 here.
    dmc.faultCode = 200;
    EXPECT_EQ(write(0)[kMcFault], "200");
}

TEST_F(FaultColumns, StatusBitsAreShownButDoNotMakeAFault) {
    fault.status = 0xFF;
    const auto cells = write(0);
    EXPECT_EQ(cells[kFault], " ");
    EXPECT_EQ(cells[kStatus], "!!!! !!!!");
}

TEST_F(FaultColumns, DescriptionWithCommaIsOneQuotedCell) {
    fault.faultBytes = {0, 0, 0, 0x20, 0, 0, 0};  // mask bit 37
    const auto cells = write(0);
    EXPECT_EQ(cells[kDescription], "DASH OFF - NO MESSAGE : Dash not connected, or not working");
    // The reader has removed the quotes from the cell, so only the raw text can show them.
    EXPECT_NE(raw().find(",\"DASH OFF - NO MESSAGE : Dash not connected, or not working\","), std::string::npos)
        << raw();
}

TEST_F(FaultColumns, ReadingsScaledAndFormatted) {
    struct Case {
        const char* name;
        std::uint8_t FaultInfo::*field;
        std::uint8_t value;
        Column column;
        const char* text;
    };
    // Worked values: 135 * 0.0928 = 12.528 gives 12.53, and 100 * 0.503 - 28.307 = 21.993 gives
    // 22.0, padded to five characters. The currents stay hexadecimal.
    const Case cases[] = {
        {"+12V", &FaultInfo::vcu12V, 135, kVcu12V, "12.53"},
        {"+12V max", &FaultInfo::vcu12V, 255, kVcu12V, "23.66"},
        {"+5V", &FaultInfo::vcu5V, 177, kVcu5V, "5.01"},
        {"Vref", &FaultInfo::thermistorVref, 50, kVref, "3.98"},
        {"ambient", &FaultInfo::ambientTemperature, 100, kAmbient, " 22.0"},
        {"dash current", &FaultInfo::dashCurrent, 10, kDashCurrent, "0x0a"},
        {"charger current", &FaultInfo::chargerCurrent, 0xB7, kChargerCurrent, "0xb7"},
        {"fan current", &FaultInfo::motorFanCurrent, 0xFF, kFanCurrent, "0xff"},
        {"VCU temperature", &FaultInfo::vcuTemperature, 120, kVcuTemperature, "123.5"},
        {"VCU temperature max", &FaultInfo::vcuTemperature, 255, kVcuTemperature, "567.8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fault = {};
        fault.*c.field = c.value;
        EXPECT_EQ(write(0)[c.column], c.text);
    }
}

}  // namespace
}  // namespace strovik
