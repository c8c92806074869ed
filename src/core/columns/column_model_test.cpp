#include "core/columns/column_model.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/csv/csv_writer.hpp"
#include "core/csv/output_buffer.hpp"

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
    for (const Case& c : {Case{0, 0, 112}, Case{1, 0, 96}, Case{2, 0, 140}, Case{0, 7, 112 + 175}, Case{1, 2, 96 + 50},
                          Case{2, 3, 140 + 75}}) {
        SCOPED_TRACE(std::to_string(c.model) + "/" + std::to_string(c.moduleColumns));
        const std::vector<Column> table = columnModel(c.model, c.moduleColumns);
        EXPECT_EQ(table.size(), c.columns);
        std::string joined;
        for (const Column& column : table) joined += (joined.empty() ? "" : ",") + column.title;
        StringSink sink;
        {
            CsvFile csv(sink);
            writeCompleteRowHeader(csv, c.model, c.moduleColumns);
            ASSERT_TRUE(csv.out.finish());
        }
        EXPECT_EQ(sink.data, joined + "\r\n");
    }
}

// printf's rounding of the exact binary value, ties to even, read back:
// the value a spreadsheet reads from the CSV's cell.
TEST(ColumnModel, PrintedValueIsWhatThePrintedDigitsReadBackAs) {
    auto viaText = [](double value, int decimals) {
        char text[400];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return std::strtod(text, nullptr);
    };
    auto same = [&](double value, int decimals) {
        const double got = printedValue(value, decimals);
        const double expected = viaText(value, decimals);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
            << value << " with " << decimals << " decimals";
    };
    // Exact ties, values just beside them, negative zero, and products of
    // the kind the columns print (a float power, a scaled byte).
    for (const double v : {0.125, 0.375, 2.5, -2.5, 0.005, 1.005, -0.004, -0.0, 0.0, 12.345, 1e9 + 0.125,
                           static_cast<double>(static_cast<float>(-1234 * 345 / -1000.0)),
                           static_cast<double>(static_cast<float>(0.1f)), 201 * 0.0928, 77 * 0.503 - 28.307})
        for (int decimals = 0; decimals <= 3; ++decimals) same(v, decimals);
    std::mt19937_64 random(26);
    std::uniform_real_distribution<double> spread(-5000.0, 5000.0);
    for (int i = 0; i < 200000; ++i) same(spread(random), static_cast<int>(random() % 4));
    // Floats, as the battery's power and the odometer are.
    std::uniform_real_distribution<float> floats(-3000.0f, 3000.0f);
    for (int i = 0; i < 100000; ++i) {
        const float f = floats(random);
        const int decimals = static_cast<int>(random() % 4);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(printedValue(f, decimals)),
                  std::bit_cast<std::uint64_t>(viaText(f, decimals)))
            << f;
    }
    // Halves of the last printed digit, which only exact rounding gets right.
    for (int k = -20000; k <= 20000; ++k) same((k + 0.5) / 1000.0, 2);
}

TEST(ColumnModel, TimestampSeconds) {
    EXPECT_EQ(timestampSeconds("2000-01-01 00:00:00"), 0);
    EXPECT_EQ(timestampSeconds("2000-03-01 00:00:01"), (31 + 29) * 86400 + 1);
    EXPECT_EQ(*timestampSeconds("2014-07-02 10:00:00") - *timestampSeconds("2014-07-01 23:59:59"), 36001);
    EXPECT_EQ(timestampSeconds("20:1-07-02 10:00:00"), std::nullopt);  // a nibble above 9
    EXPECT_EQ(timestampSeconds("2014-13-02 10:00:00"), std::nullopt);
    EXPECT_EQ(timestampSeconds("2014-07-02 10:00"), std::nullopt);
}

}  // namespace
}  // namespace strovik::columns
