/*
 * Tests the text of the drive-controller cells in the comma dialect. Most cases fill one record,
 * write the group, split it at the commas and compare single cells by column. The last test holds
 * the one-append writer to the text of the separate runs, on both of its paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/csv/column_groups.hpp"

namespace strovik {
namespace {

// Indexes into the split cells, so the order must be the order in which the cells are written.
// kColumnCount stays last, where its value, 11, is the number of cells.
enum Column {
    kSpeed,
    kRpm,
    kRange,
    kControllerTemp,
    kMotorTemp,
    kVoltage,
    kCurrent,
    kPower,
    kAccelerator,
    kOdometer,
    kTrip,
    kColumnCount
};

// No value of this group contains a comma, so a plain split is enough; each
// value must end with its own comma.
std::vector<std::string> write(const DmcInfo& dmc, float tripStart) {
    std::string out;
    writeDmcColumns(out, dmc, tripStart);
    EXPECT_FALSE(out.empty());
    // The split below stores a cell only when it meets a comma, so text after the last comma would
    // go unnoticed without this check.
    EXPECT_EQ(out.back(), ',') << out;
    std::vector<std::string> cells;
    std::string cell;
    for (char c : out) {
        if (c == ',') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell.push_back(c);
        }
    }
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(kColumnCount)) << out;
    // A wrong count has been reported by now but does not stop the test; the resize keeps lookups
    // by Column in range.
    cells.resize(kColumnCount);
    return cells;
}

// Pins the padding of every cell: widths 4, 5, 6 and 12 for speed, range, power and odometer, none
// for the integers. The trip is a bare "0.0" because the odometer does not exceed the trip start.
TEST(DmcColumns, ClearedRecordWritesExactText) {
    std::string out;
    writeDmcColumns(out, DmcInfo{}, 0.0f);
    EXPECT_EQ(out, " 0.0,0,  0.0,0,0,0,0,  0.00,0,        0.00,0.0,");
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Expect {
    Column column;
    const char* text;
};

// `set` is a plain function pointer, so its lambdas cannot capture. `expect` lists only the
// columns a case is about; the others go unchecked.
struct Case {
    const char* name;
    void (*set)(DmcInfo&);
    float tripStart;
    std::vector<Expect> expect;
};

TEST(DmcColumns, ValuesScaledAndFormatted) {
    // The case with the trip difference in double tells the two precisions apart: 1000000.0625 -
    // 0.03 is 1000000.0325, printed as 1000000.03. Floats of that size are 0.0625 apart, so a
    // float difference would round to 1000000.0625 and print 1000000.06.
    const Case cases[] = {
        {"speed tenths", [](DmcInfo& d) { d.speed = 5; }, 0.0f, {{kSpeed, " 0.5"}}},
        {"speed", [](DmcInfo& d) { d.speed = 655; }, 0.0f, {{kSpeed, "65.5"}}},
        {"speed max overflows width", [](DmcInfo& d) { d.speed = 65535; }, 0.0f, {{kSpeed, "6553.5"}}},
        {"rpm", [](DmcInfo& d) { d.motorRpm = 65535; }, 0.0f, {{kRpm, "65535"}}},
        {"range", [](DmcInfo& d) { d.estimatedRange = 1234; }, 0.0f, {{kRange, "123.4"}}},
        {"temperatures signed",
         [](DmcInfo& d) {
             d.controllerTemperature = -30;
             d.motorTemperature = 60;
         },
         0.0f,
         {{kControllerTemp, "-30"}, {kMotorTemp, "60"}}},
        {"negative current",
         [](DmcInfo& d) {
             d.motorVoltage = 50;
             d.motorCurrent = -200;
         },
         0.0f,
         {{kVoltage, "50"}, {kCurrent, "-200"}, {kPower, "-10.00"}}},
        {"positive power",
         [](DmcInfo& d) {
             d.motorVoltage = 80;
             d.motorCurrent = 250;
         },
         0.0f,
         {{kPower, " 20.00"}}},
        {"voltage byte above 127 is negative",
         [](DmcInfo& d) {
             // As a signed byte 200 is 200 - 256 = -56, and -56 * 100 * 0.001 gives -5.60.
             d.motorVoltage = static_cast<std::int8_t>(200);
             d.motorCurrent = 100;
         },
         0.0f,
         {{kVoltage, "-56"}, {kPower, " -5.60"}}},
        {"negative current times zero voltage",
         [](DmcInfo& d) {
             // An integer product would lose the sign and print "  0.00".
             d.motorVoltage = 0;
             d.motorCurrent = -5;
         },
         0.0f,
         {{kPower, " -0.00"}}},
        {"zero current times negative voltage",
         [](DmcInfo& d) {
             d.motorVoltage = -3;
             d.motorCurrent = 0;
         },
         0.0f,
         {{kPower, " -0.00"}}},
        {"accelerator unsigned", [](DmcInfo& d) { d.acceleratorPosition = 255; }, 0.0f, {{kAccelerator, "255"}}},
        {"odometer",
         [](DmcInfo& d) { d.odometer = 1234.5f; },
         0.0f,
         {{kOdometer, "     1234.50"}, {kTrip, "     1234.50"}}},
        {"trip start equal to odometer", [](DmcInfo& d) { d.odometer = 1234.5f; }, 1234.5f, {{kTrip, "0.0"}}},
        {"trip", [](DmcInfo& d) { d.odometer = 1250.75f; }, 1234.5f, {{kTrip, "       16.25"}}},
        {"odometer below trip start", [](DmcInfo& d) { d.odometer = 1000.0f; }, 1234.5f, {{kTrip, "0.0"}}},
        {"trip difference in double", [](DmcInfo& d) { d.odometer = 1000000.0625f; }, 0.03f, {{kTrip, "  1000000.03"}}},
        {"NaN odometer", [](DmcInfo& d) { d.odometer = kNaN; }, 10.0f, {{kOdometer, "         nan"}, {kTrip, "0.0"}}},
        {"NaN trip start", [](DmcInfo& d) { d.odometer = 10.0f; }, kNaN, {{kTrip, "0.0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh zeroed record for each case, so no case sees the fields another one set.
        DmcInfo dmc{};
        c.set(dmc);
        const auto cells = write(dmc, c.tripStart);
        for (const auto& e : c.expect) EXPECT_EQ(cells[e.column], e.text) << "column " << e.column;
    }
}

// The one-append form the row writer uses gives the four runs' text, the
// largest floats and runs longer than its own buffer included.
TEST(DmcColumns, GroupFromKeptRunsIsTheFourRuns) {
    DmcInfo dmc{};
    dmc.speed = 655;
    dmc.motorRpm = 65535;
    // Both factors are the lowest of their types: the power is 128 * 32768 * 0.001 = 4194.304,
    // written as "4194.30", wider than its minimum of six.
    dmc.motorVoltage = -128;
    dmc.motorCurrent = -32768;
    dmc.acceleratorPosition = 255;
    // The largest float less the lowest is about 6.8e38, which a double can hold and a float
    // cannot.
    for (const float odometer : {3.4028235e38f, -3.4028235e38f, 12.5f}) {
        dmc.odometer = odometer;
        std::string range, odometerRun;
        writeDmcRangeColumns(range, dmc);
        writeDmcOdometerColumns(odometerRun, dmc, -3.4028235e38f);
        // The real range run keeps the sum within 256 and takes the single append; 300 characters
        // force the piecewise path. The filler need not look like cells, since the writer copies a
        // given run unread.
        for (const std::string& longRange : {range, std::string(300, 'r')}) {
            std::string expected;
            writeDmcMotionColumns(expected, dmc);
            expected += longRange;
            writeDmcPowerColumns(expected, dmc);
            expected += odometerRun;
            // Text already in the string shows that the writer appends and does not overwrite.
            std::string out = "before,";
            writeDmcColumns(out, dmc, longRange, odometerRun);
            EXPECT_EQ(out, "before," + expected);
        }
    }
}

}  // namespace
}  // namespace strovik
