#include "core/csv/csv_dialect.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/csv/column_groups.hpp"
#include "core/csv/semicolon_cells.hpp"

namespace strovik {
namespace {

// The CSV's text of a run of number cells turned into csv-eu after it was
// written: what a writer of the run in csv-eu must give.
std::string rendered(const std::string& csv) {
    std::string out;
    appendSemicolonNumbers(out, csv);
    return out;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Numbers written straight in csv-eu, against the CSV's text rendered: the
// point of every cell, padded or not, of every width the cells take (three
// digits, thousands, past a million), and the cells without one ("nan",
// "-nan", "inf"), which must stay as they are.
TEST(CsvDialect, NumberRunsWrittenInCsvEuAreTheCsvsRendered) {
    const float floats[] = {0.0f, -0.0f, 3.14159f, -12.5f, 1234.567f, -98765.43f, 3.5e6f, 4.0e12f, kNaN, -kNaN, kInf};
    for (const float value : floats) {
        std::string csv;
        std::string eu;
        writeEnergyTotal(csv, value);
        writeEnergyTotal<CsvDialect::Semicolon>(eu, value);
        EXPECT_EQ(eu, rendered(csv)) << csv;

        DmcInfo dmc{};
        dmc.odometer = value;
        for (const float tripStart : {0.0f, 1.0f, kNaN}) {
            csv.clear();
            eu.clear();
            writeDmcOdometerColumns(csv, dmc, tripStart);
            writeDmcOdometerColumns<CsvDialect::Semicolon>(eu, dmc, tripStart);
            EXPECT_EQ(eu, rendered(csv)) << csv;
        }
    }

    const DmcInfo dmcs[] = {
        {},
        {999, -40, 120, -3, -250, 0, 100, 1.5f, 8000, 1234},
        {65535, 127, -128, 127, 32767, 9, 255, 2.5e6f, 65535, 65535},
        {5, 0, 0, -128, -32768, 0, 0, kNaN, 0, 0},
    };
    for (const DmcInfo& dmc : dmcs) {
        std::string range;
        std::string odometer;
        writeDmcRangeColumns<CsvDialect::Semicolon>(range, dmc);
        writeDmcOdometerColumns<CsvDialect::Semicolon>(odometer, dmc, 1.0f);
        std::string csv;
        std::string eu;
        writeDmcColumns(csv, dmc, 1.0f);
        writeDmcColumns<CsvDialect::Semicolon>(eu, dmc, range, odometer);
        EXPECT_EQ(eu, rendered(csv)) << csv;
    }

    for (const int model : {0, 1, 2}) {
        BmsInfo bms{};
        for (int i = 0; i < static_cast<int>(bms.moduleSoc.size()); ++i) {
            const auto m = static_cast<std::size_t>(i);
            bms.moduleSoc[m] = static_cast<std::uint8_t>(i * 40);
            bms.moduleCurrent[m] = static_cast<std::int16_t>(i % 2 == 0 ? -32768 + i : 99 * i);
            bms.pcbaTemperature[m] = static_cast<std::int16_t>(-5 * i);
            bms.cellTemperature[m] = static_cast<std::int16_t>(32767 - i);
        }
        for (int i = 0; i < static_cast<int>(bms.cellMillivolts.size()); ++i)
            bms.cellMillivolts[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i % 3 == 0   ? 3712 + i
                                                                                         : i % 3 == 1 ? 999
                                                                                                      : 65535);
        std::string csv;
        std::string eu;
        writeBatteryModuleColumns(csv, bms, model);
        writeBatteryModuleColumns<CsvDialect::Semicolon>(eu, bms, model);
        EXPECT_EQ(eu, rendered(csv)) << csv;
    }
}

// A module monitor's cells made with a decimal comma are its CSV cells
// rendered as their columns' kinds say: numbers get the comma, texts (the
// firmware version's points) keep theirs.
TEST(CsvDialect, ModuleMonitorCellsMadeWithADecimalCommaFollowTheColumnKinds) {
    PmsModuleRecord record{};
    record.firmwareMajor = 1;
    record.firmwareMinor = 4;
    record.firmwarePatch = 12;
    record.rs485Millivolts = 3300;
    record.heaterMillivolts = 65535;
    record.fanMilliamps = 120;
    record.bqFetStatus = 0xBEEF;
    ModuleMonitorCells csv;
    ModuleMonitorCells eu;
    formatModuleMonitorCells(record, csv);
    formatModuleMonitorCells(record, eu, ',');

    const std::uint8_t columns = 1;
    const SemicolonLayout layout = semicolonLayout(2, columns);
    for (std::size_t a = 0; a < kModuleMonitorAttributes; ++a) {
        std::string expected;
        appendSemicolonCells(expected, csv.texts[a], layout.kinds, layout.moduleMonitors + a);
        EXPECT_EQ(eu.texts[a], expected) << "attribute " << a << ": " << csv.texts[a];
    }
    EXPECT_EQ(eu.texts[0], "01.04.12");
    EXPECT_EQ(eu.texts[1], " 3,300");
}

// The row writer renders the charger group as numbers only: its text cells
// (names, status bits, hexadecimal codes) must never hold a point, a comma,
// ";" or a quote, so that this gives what the cells' kinds say.
TEST(CsvDialect, ChargerGroupRendersAsNumbersOnly) {
    const SemicolonLayout layout = semicolonLayout(2, 0);
    for (int variant = 0; variant < 8; ++variant) {
        AimInfo aim{};
        aim.lcdSpeed = static_cast<std::uint16_t>(variant * 9999);
        aim.statusBits = variant % 2 == 0 ? 0xFFFF : static_cast<std::uint16_t>(0x0101 << (variant % 8));
        aim.eltekStatus = static_cast<std::uint8_t>(variant);  // 1 to 4 are names
        aim.eltekMainsCurrent = static_cast<std::uint16_t>(variant * 1234);
        aim.eltekDcVoltage = 65535;
        aim.eltekErrors = {static_cast<std::uint8_t>(0xFF >> variant), 0xFF, static_cast<std::uint8_t>(variant)};
        aim.chargerErrors = 0xFFF;
        std::string csv;
        writeChargerColumns(csv, aim);
        std::string expected;
        appendSemicolonCells(expected, csv, layout.kinds, layout.charger - 1);
        EXPECT_EQ(rendered(csv), expected) << csv;
    }
}

}  // namespace
}  // namespace strovik
