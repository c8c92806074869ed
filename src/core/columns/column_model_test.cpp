/*
 * Checks the column table from two sides. The first test pins titles and kinds of selected named
 * columns and makes the lookups by id, by computed place and by title agree for models 0 to 2. The
 * second checks the table's size for several layouts and compares its joined titles with the
 * header bytes that the CSV writer really produces, so table and writer cannot drift apart
 * unnoticed.
 */
#include "core/columns/column_model.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/csv/csv_writer.hpp"
#include "core/output/buffered_csv.hpp"
#include "core/output/output_buffer.hpp"

namespace strovik::columns {
namespace {

// The columns the figures read keep their titles: a title changed here
// changes what a person reads under it, and the CSV's header line with it.
TEST(ColumnModel, FigureColumnsKeepTheirTitles) {
    struct Named {
        ColumnId id;
        const char* title;
        Kind kind;
    };
    // The titles are spelled out as literals, leading blank of " Odometer (miles)" included,
    // because expectations taken from the table would change along with it.
    for (const Named& n : {
             Named{ColumnId::Timestamp, "Timestamp", Kind::Text},
             Named{ColumnId::FaultDescription, "Fault Description", Kind::Text},
             Named{ColumnId::Speed, "Speed (MPH)", Kind::Decimal},
             Named{ColumnId::ControllerTemperature, "Motor Controller Temperature (C)", Kind::Integer},
             Named{ColumnId::MotorTemperature, "Motor Temperature (C)", Kind::Integer},
             Named{ColumnId::Odometer, " Odometer (miles)", Kind::Decimal},
             Named{ColumnId::TripMiles, "Trip Miles", Kind::Decimal},
             Named{ColumnId::KorvelMinSoc, "Korvel Min SOC(%)", Kind::Integer},
             Named{ColumnId::BatteryVoltage, "Battery Voltage (V)", Kind::Integer},
             Named{ColumnId::BatteryCurrent, "Battery Current (A)", Kind::Integer},
             Named{ColumnId::BatteryPower, "Battery Power (kW)", Kind::Decimal},
             Named{ColumnId::ChargeCurrentSetpoint, "Charge Current Setpoint (A)", Kind::Integer},
             Named{ColumnId::ChargeVoltageSetpoint, "Charge Voltage Setpoint (V)", Kind::Integer},
             Named{ColumnId::BatteryMaxTemperature, "Battery Max. Temperature (C)", Kind::Integer},
             Named{ColumnId::BatteryMinTemperature, "Battery Min. Temperature (C)", Kind::Integer},
             Named{ColumnId::HighCellVolts, "High Cell Volts", Kind::Decimal},
             Named{ColumnId::LowCellVolts, "Low Cell Volts", Kind::Decimal},
             Named{ColumnId::CellImbalance, "Cell Imbalance (mV)", Kind::Integer},
             Named{ColumnId::EltekDcCurrent, "Eltek Charger DC Current (A)", Kind::Decimal},
             Named{ColumnId::EltekDcVoltage, "Eltek Charger DC Voltage (V)", Kind::Decimal},
             Named{ColumnId::EltekPrimaryTemperature, "Eltek Charger Primary Temperature (C)", Kind::Integer},
             Named{ColumnId::EltekSecondaryTemperature, "Eltek Charger Secondary Temperature (C)", Kind::Integer},
         }) {
        SCOPED_TRACE(n.title);
        EXPECT_EQ(titleOf(n.id), n.title);
        // Each model is tried because the number of module columns shifts the charger's place,
        // while the fixed columns stay put.
        for (int model = 0; model <= 2; ++model) {
            const std::vector<Column> table = columnModel(model, 3);
            const std::size_t at = findColumn(table, n.id);
            if (at == kNoColumn) {
                // Only the charger's columns are missing, and only where the model has no charger.
                EXPECT_NE(model, 2);
                EXPECT_GE(static_cast<std::size_t>(n.id), kFixedColumns);
                continue;
            }
            EXPECT_EQ(at, indexOf(n.id, model));
            EXPECT_EQ(table[at].title, n.title);
            EXPECT_EQ(table[at].kind, n.kind);
            // findTitle returns the first match, so this also shows that no earlier column carries
            // the same title.
            EXPECT_EQ(findTitle(table, n.title), at);
        }
    }
}

// The header line the CSV writer writes is the model's titles joined.
TEST(ColumnModel, TitlesAreTheHeaderLine) {
    struct Case {
        int model;
        std::uint8_t moduleColumns;
        std::size_t columns;
    };
    // Each monitor column adds one column per attribute, 25 in all: 7 give 175, 2 give 50 and 3
    // give 75. The first three cases have no monitors and show the size of each model's own part.
    for (const Case& c : {Case{0, 0, 112}, Case{1, 0, 96}, Case{2, 0, 140}, Case{0, 7, 112 + 175}, Case{1, 2, 96 + 50},
                          Case{2, 3, 140 + 75}}) {
        SCOPED_TRACE(std::to_string(c.model) + "/" + std::to_string(c.moduleColumns));
        const std::vector<Column> table = columnModel(c.model, c.moduleColumns);
        EXPECT_EQ(table.size(), c.columns);
        std::string joined;
        for (const Column& column : table) joined += (joined.empty() ? "" : ",") + column.title;
        StringSink sink;
        {
            BufferedCsv csvBuffered(sink);
            CsvFile& csv = csvBuffered.csv;
            writeCompleteRowHeader(csv, c.model, c.moduleColumns);
            // The output must be finished before the sink is compared. ASSERT leaves the test on
            // failure, so a partly written header is not compared as well.
            ASSERT_TRUE(csvBuffered.out.finish());
        }
        // The writer ends the header with CR LF, which is no part of any title and is added here.
        EXPECT_EQ(sink.data, joined + "\r\n");
    }
}

}  // namespace
}  // namespace strovik::columns
