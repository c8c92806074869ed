// The column model's values against the CSV's cells: over generated logs
// of every model, each numeric column's number printed with its decimals
// is the cell's text (its padding aside) and reads back as the same
// double, and a text column has no number. A reader of values then sees
// exactly what the CSV file shows.

#include "core/columns/column_model.hpp"
#include "core/output/buffered_csv.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/csv/column_groups.hpp"
#include "core/csv/csv_writer.hpp"
#include "core/log/log_session.hpp"
#include "core/log/log_state.hpp"
#include "log_generator.hpp"
#include "testing/csv_reader.hpp"

namespace strovik::loggen {
namespace {

// Strips spaces only and returns a view into the caller's characters, so the cell must outlive the
// result; a cell of nothing but spaces becomes empty.
std::string_view trimmed(std::string_view cell) {
    while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
    return cell;
}

// Fixed notation with the column's own number of decimals: 2.5 with two decimals gives "2.50", so
// missing or extra digits in a cell show up as a difference.
std::string printed(const columns::Number& n) {
    char text[96];
    const int size = std::snprintf(text, sizeof text, "%.*f", n.decimals, n.value);
    return std::string(text, static_cast<std::size_t>(size));
}

// Takes the rows of a second reading of the log and looks up each one's CSV line by its index. It
// keeps a reference to the parsed table, which must outlive it. A failed ASSERT leaves only the
// current row() call, so later rows are still checked.
class ValuesAgainstCells final : public RowConsumer {
public:
    ValuesAgainstCells(int model, std::uint8_t moduleColumns, const testing::CsvTable& csv)
        : table_(columns::columnModel(model, moduleColumns)), csv_(csv) {}

    void row(const RowSnapshot& row) override {
        ASSERT_LT(row.index + 1, csv_.rows.size());
        const std::vector<std::string>& cells = csv_.rows[row.index + 1];
        ASSERT_EQ(cells.size(), table_.size());
        // The totals run across rows, so each row must be added exactly once, in order, and before
        // the columns are evaluated from them.
        accumulateEnergy(totals_, batteryPower(row.entry.bmsInfo));
        const columns::RowInput input{row, totals_};
        for (std::size_t i = 0; i < table_.size(); ++i) {
            const columns::Column& column = table_[i];
            const std::string_view cell = cells[i];
            const std::optional<columns::Number> value = column.value(input);
            if (!column.numeric()) {
                EXPECT_FALSE(value) << column.title;
                continue;
            }
            if (!value) {
                // Only a module monitor not met yet leaves its cell empty.
                EXPECT_EQ(column.family, columns::Family::MonitorAttribute) << column.title;
                EXPECT_EQ(cell, "") << column.title;
                continue;
            }
            ++compared;
            ASSERT_EQ(printed(*value), trimmed(cell)) << column.title << " in row " << row.index;
            const std::string text(trimmed(cell));
            const double read = std::strtod(text.c_str(), nullptr);
            // Comparing bits is stricter than comparing text: 0.30000000000000004 with one decimal
            // prints as "0.3", yet "0.3" reads back as a different double. It also tells -0.0 from
            // 0.0, which == would not.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(value->value), std::bit_cast<std::uint64_t>(read))
                << column.title << " in row " << row.index << ": " << text;
        }
    }

    // Counts the numeric values that reached the text comparison, so that the test can tell a real
    // pass from one in which hardly anything was compared.
    std::uint64_t compared = 0;

private:
    std::vector<columns::Column> table_;
    const testing::CsvTable& csv_;
    EnergyTotals totals_;
};

struct ValuesCase {
    const char* name;
    int model;
    RideKind kind;
    int monitors;
    std::uint8_t headerColumns;
    bool oldFaultLayout = false;
    DamageKind damage = DamageKind::None;
};

// GoogleTest calls this to show a case by its name instead of dumping its bytes.
void PrintTo(const ValuesCase& c, std::ostream* os) { *os << c.name; }

class ColumnValuesOfGeneratedLogs : public ::testing::TestWithParam<ValuesCase> {};

// Generates one log and reads it twice: first into CSV text, which is parsed back into a table,
// then through the checker, which compares fresh snapshots with that table.
TEST_P(ColumnValuesOfGeneratedLogs, PrintAsTheCsvCells) {
    const ValuesCase& c = GetParam();
    GeneratorOptions o = typicalOptions(c.model, c.kind);
    o.durationSeconds = 300;
    o.moduleMonitors = c.monitors;
    o.seed = 4100 + static_cast<std::uint64_t>(c.model);
    o.oldFaultLayout = c.oldFaultLayout;
    o.damage = c.damage;
    o.damageAt = 0.7;
    ASSERT_EQ(validateOptions(o), "");
    std::ostringstream generated;
    generateLog(o, generated);
    StringSink sink;
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
    writeCompleteRowHeader(csv, c.model, c.headerColumns);
    {
        std::istringstream in(generated.str());
        CsvRowWriter rows(csv);
        LogState state;
        state.logSelectedBike = c.model;
        (void)readLogRows(state, in, "", rows);
    }
    // Must come before sink.data is parsed, or rows still held in the buffer would be missing from
    // the table.
    ASSERT_TRUE(csvBuffered.out.finish());
    const testing::CsvTable table = testing::readCsv(sink.data);
    ASSERT_EQ(table.error, "");

    std::istringstream in(generated.str());
    ValuesAgainstCells check(c.model, c.headerColumns, table);
    LogState state;
    // The same starting model as in the first reading, with a new LogState, so that nothing
    // carried over from that reading can make the snapshots differ from the CSV.
    state.logSelectedBike = c.model;
    (void)readLogRows(state, in, "", check);
    EXPECT_GT(check.compared, 1000u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryModel, ColumnValuesOfGeneratedLogs,
    ::testing::Values(ValuesCase{"model0_drive", 0, RideKind::Drive, 7, 7},
                      ValuesCase{"model0_charge_old_fault_layout", 0, RideKind::Charge, 3, 5, true},
                      ValuesCase{"model1_drive", 1, RideKind::Drive, 2, 2},
                      ValuesCase{"model1_charge_fewer_columns_than_monitors", 1, RideKind::Charge, 5, 3},
                      ValuesCase{"model2_drive", 2, RideKind::Drive, 7, 7},
                      ValuesCase{"model2_charge_damaged", 2, RideKind::Charge, 4, 7, false, DamageKind::Truncate}),
    [](const ::testing::TestParamInfo<ValuesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strovik::loggen
