// The cells of a row, as consumers other than the CSV file take them: over
// generated logs of every model, joined with "," they must give the CSV
// line byte for byte, the titles the header line, and every cell must sit
// under a title of its own kind.

#include "core/csv/row_cells.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/csv/csv_writer.hpp"
#include "core/log/log_session.hpp"
#include "log_generator.hpp"

namespace strovik::loggen {
namespace {

// The fallback VIN and a customer code with separators and quotes, so that
// quoted cells hold commas.
const std::string kUserVin = "USER, \"VIN\"";

std::string withOddCustomerCode(std::string log) {
    for (std::size_t at = log.find("SVK"); at != std::string::npos; at = log.find("SVK", at + 3))
        log.replace(at, 3, ",\"K");
    return log;
}

std::vector<std::string> csvLines(const std::string& csv) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t end = csv.find("\r\n"); end != std::string::npos; end = csv.find("\r\n", pos)) {
        lines.push_back(csv.substr(pos, end - pos));
        pos = end + 2;
    }
    EXPECT_EQ(pos, csv.size()) << "the last line has no line end";
    return lines;
}

// Each row's cells, joined; and each cell against the title of its column.
class JoinedCells final : public RowConsumer {
public:
    JoinedCells(const std::vector<ColumnTitle>& titles, std::uint8_t moduleColumns, ColumnGroups groups)
        : titles_(titles), cells_(moduleColumns, groups) {}

    void row(const RowSnapshot& row) override {
        std::string line;
        std::vector<Cell> cells;
        for (const Cell& cell : cells_.format(row)) {
            if (!cells.empty()) line.push_back(',');
            line.append(cell.text);
            cells.push_back(cell);
            checkCell(cell);
        }
        lines.push_back(line);
        totals = cells_.totals();
        rows.push_back(std::vector<std::string>());
        columns.push_back(std::vector<std::size_t>());
        for (const Cell& cell : cells) {
            rows.back().emplace_back(cell.text);
            columns.back().push_back(cell.column);
        }
    }

    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<std::size_t>> columns;
    EnergyTotals totals;

private:
    void checkCell(const Cell& cell) {
        ASSERT_LT(cell.column, titles_.size());
        const ColumnTitle& title = titles_[cell.column];
        EXPECT_EQ(cell.kind, title.kind) << title.text;
        if (cell.kind != CellKind::Number) return;
        // A module monitor not met yet leaves its cell empty.
        if (cell.text.empty()) {
            EXPECT_EQ(title.group, ColumnGroup::ModuleMonitors) << title.text;
            return;
        }
        const std::string text(cell.text);
        char* end = nullptr;
        (void)std::strtod(text.c_str(), &end);  // takes "nan" and "inf" as well
        EXPECT_EQ(static_cast<std::size_t>(end - text.c_str()), text.size())
            << title.text << ": \"" << text << "\" is not a number";
    }

    const std::vector<ColumnTitle>& titles_;
    RowCells cells_;
};

// Cells asked one by one, a changing third of the columns at each row and
// in either order, so that every part is left unasked for some rows and
// must be current again when next asked.
class SomeCells final : public RowConsumer {
public:
    explicit SomeCells(std::uint8_t moduleColumns) : cells_(moduleColumns) {}

    void row(const RowSnapshot& row) override {
        cells_.start(row);
        const std::size_t r = rows.size();
        std::vector<std::pair<std::size_t, std::string>> asked;
        for (std::size_t i = 0; i < kMostColumns; ++i) {
            const std::size_t column = r % 2 == 0 ? i : kMostColumns - 1 - i;
            if ((column + r) % 3 == 0) asked.emplace_back(column, std::string(cells_.cell(column)));
        }
        // Asking again in the same row, after other parts were made, gives
        // the same text.
        for (const auto& [column, text] : asked) EXPECT_EQ(cells_.cell(column), text) << "column " << column;
        rows.push_back(std::move(asked));
    }

    static constexpr std::size_t kMostColumns = 400;
    std::vector<std::vector<std::pair<std::size_t, std::string>>> rows;

private:
    RowCells cells_;
};

struct CellsCase {
    const char* name;
    int model;
    RideKind kind;
    int monitors;
    std::uint8_t headerColumns;
    bool oldFaultLayout = false;
    DamageKind damage = DamageKind::None;
    int logs = 1;  // several logs of the same shape (other seeds) through one RowCells, as into one batch file
};

void PrintTo(const CellsCase& c, std::ostream* os) { *os << c.name; }

class RowCellsOfGeneratedLogs : public ::testing::TestWithParam<CellsCase> {};

// The cells are kept between rows and made again when their records
// change: over whole logs the fault record comes and goes (a battery record
// clears it), the battery record changes every few rows, the module
// monitors one slot at a time, and in a batch the VIN changes between logs.
TEST_P(RowCellsOfGeneratedLogs, JoinToTheCsvLines) {
    const CellsCase& c = GetParam();
    std::vector<std::string> logs;
    for (int i = 0; i < c.logs; ++i) {
        GeneratorOptions o = typicalOptions(c.model, c.kind);
        o.durationSeconds = 120;
        o.moduleMonitors = c.monitors;
        o.seed = 900 + static_cast<std::uint64_t>(c.model) + 31 * static_cast<std::uint64_t>(i);
        o.oldFaultLayout = c.oldFaultLayout;
        o.damage = c.damage;
        o.damageAt = 0.7;
        if (i % 2 == 0) {
            o.vin.reset();  // the rows take the fallback VIN, which needs quotes
        } else {
            o.vin = "STRVKCELLS0000002";
        }
        ASSERT_EQ(validateOptions(o), "");
        std::ostringstream generated;
        generateLog(o, generated);
        logs.push_back(withOddCustomerCode(generated.str()));
    }

    StringSink sink;
    CsvFile csv(sink);
    writeCompleteRowHeader(csv, c.model, c.headerColumns);
    LogState csvState;
    csvState.logSelectedBike = c.model;
    std::vector<LogStatus> csvResults;
    for (const std::string& log : logs) {
        std::istringstream csvIn(log);
        CsvRowWriter rows(csv);
        csvResults.push_back(readLogRows(csvState, csvIn, kUserVin, rows));
        EXPECT_EQ(csvResults.back() == LogOutcome::Ok, c.damage == DamageKind::None);
    }
    ASSERT_TRUE(csv.out.finish());
    const std::vector<std::string> lines = csvLines(sink.data);
    ASSERT_GT(lines.size(), 50u);
    ASSERT_NE(sink.data.find("\",\"\"K\""), std::string::npos) << "no customer code with a comma in the rows";

    const std::vector<ColumnTitle> titles = columnTitles(c.model, c.headerColumns);
    std::string header;
    for (const ColumnTitle& title : titles) header += (header.empty() ? "" : ",") + title.text;
    EXPECT_EQ(header, lines[0]);

    auto readCells = [&](ColumnGroups groups) {
        JoinedCells cells(titles, c.headerColumns, groups);
        LogState state;
        state.logSelectedBike = c.model;
        for (std::size_t i = 0; i < logs.size(); ++i) {
            std::istringstream in(logs[i]);
            EXPECT_EQ(readLogRows(state, in, kUserVin, cells), csvResults[i]);
        }
        return cells;
    };
    const JoinedCells all = readCells(ColumnGroups::all());
    ASSERT_EQ(all.lines.size(), lines.size() - 1);
    for (std::size_t r = 0; r < all.lines.size(); ++r) {
        ASSERT_EQ(all.lines[r], lines[r + 1]) << "row " << r;
        ASSERT_EQ(all.rows[r].size(), titles.size()) << "row " << r;
        for (std::size_t i = 0; i < all.columns[r].size(); ++i) ASSERT_EQ(all.columns[r][i], i);
    }

    SomeCells some(c.headerColumns);
    {
        LogState state;
        state.logSelectedBike = c.model;
        for (const std::string& log : logs) {
            std::istringstream in(log);
            (void)readLogRows(state, in, kUserVin, some);
        }
    }
    ASSERT_EQ(some.rows.size(), all.rows.size());
    for (std::size_t r = 0; r < some.rows.size(); ++r)
        for (const auto& [column, text] : some.rows[r]) {
            // Beyond the row's own layout a cell is empty.
            const std::string expected = column < all.rows[r].size() ? all.rows[r][column] : std::string();
            ASSERT_EQ(text, expected) << "row " << r << ", column " << column;
        }

    // Some groups: the same cells under the same columns, and no others;
    // the totals accumulate also where the battery pack's cells are not
    // asked for.
    const ColumnGroups subsets[] = {
        {ColumnGroup::Timestamp, ColumnGroup::DriveController, ColumnGroup::Charger, ColumnGroup::ModuleMonitors},
        {ColumnGroup::Vin, ColumnGroup::Fault, ColumnGroup::BatteryModules},
        {ColumnGroup::Fault, ColumnGroup::BatteryPack},
    };
    for (const ColumnGroups& some : subsets) {
        const JoinedCells few = readCells(some);
        ASSERT_EQ(few.rows.size(), all.rows.size());
        for (std::size_t r = 0; r < few.rows.size(); ++r) {
            std::vector<std::string> expected;
            std::vector<std::size_t> expectedColumns;
            for (std::size_t i = 0; i < titles.size(); ++i) {
                if (!some.has(titles[i].group)) continue;
                expected.push_back(all.rows[r][i]);
                expectedColumns.push_back(i);
            }
            ASSERT_EQ(few.rows[r], expected) << "row " << r;
            ASSERT_EQ(few.columns[r], expectedColumns) << "row " << r;
        }
        EXPECT_EQ(few.totals.totalEnergy, all.totals.totalEnergy);
        EXPECT_EQ(few.totals.totalRegenEnergy, all.totals.totalRegenEnergy);
    }
}

// A copy goes on from the totals of the one it was copied from, with cells
// of its own: they must not point into the texts of the first.
TEST(RowCellsCopy, KeepsTotalsAndMakesItsOwnCells) {
    GeneratorOptions o = typicalOptions(0, RideKind::Drive);
    o.durationSeconds = 30;
    o.seed = 77;
    std::ostringstream generated;
    generateLog(o, generated);
    const std::vector<ColumnTitle> titles = columnTitles(0, 0);

    // The lines of a whole log through one RowCells; and through a first
    // one up to a row, then a copy of it (the first one gone) from there.
    class Lines final : public RowConsumer {
    public:
        explicit Lines(std::uint64_t copyAt) : copyAt_(copyAt) {}
        void row(const RowSnapshot& row) override {
            if (row.index == copyAt_) {
                copy_.emplace(*first_);
                first_.reset();
            }
            RowCells& cells = first_ ? *first_ : *copy_;
            std::string line;
            for (const Cell& cell : cells.format(row)) (line += cell.text) += ',';
            lines.push_back(line);
        }
        std::vector<std::string> lines;

    private:
        std::uint64_t copyAt_;
        std::optional<RowCells> first_{RowCells(0)};
        std::optional<RowCells> copy_;
    };
    auto read = [&](std::uint64_t copyAt) {
        Lines lines(copyAt);
        LogState state;
        std::istringstream in(generated.str());
        EXPECT_EQ(readLogRows(state, in, kUserVin, lines), LogOutcome::Ok);
        return lines.lines;
    };
    const std::vector<std::string> whole = read(static_cast<std::uint64_t>(-1));
    ASSERT_GT(whole.size(), 40u);
    EXPECT_EQ(read(20), whole);
}

const CellsCase kCellsCases[] = {
    {"Model0Ride", 0, RideKind::Drive, 6, 7},
    {"Model0ChargeOldFaultLayout", 0, RideKind::Charge, 0, 0, true},
    {"Model1Ride", 1, RideKind::Drive, 2, 2},
    {"Model1ChargeNoMonitorColumns", 1, RideKind::Charge, 0, 0},
    {"Model2Ride", 2, RideKind::Drive, 7, 7},
    {"Model2ChargeFewerMonitorsThanColumns", 2, RideKind::Charge, 3, 7},
    {"Model0Truncated", 0, RideKind::Drive, 3, 7, false, DamageKind::Truncate},
    {"Model1UnknownTag", 1, RideKind::Charge, 2, 2, false, DamageKind::UnknownTag},
    {"Model2BadMarker", 2, RideKind::Drive, 7, 7, false, DamageKind::BadMarker},
    {"Model0BatchOfThree", 0, RideKind::Drive, 4, 7, false, DamageKind::None, 3},
    {"Model2BatchOfThreeTruncated", 2, RideKind::Charge, 7, 7, false, DamageKind::Truncate, 3},
};

INSTANTIATE_TEST_SUITE_P(GeneratedLogs, RowCellsOfGeneratedLogs, ::testing::ValuesIn(kCellsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The kinds the header documents for columns whose texts look like numbers
// but are codes.
TEST(ColumnTitles, BitStringsAndCodesAreText) {
    const std::vector<ColumnTitle> titles = columnTitles(2, 1);
    auto kindOf = [&](std::string_view text) {
        for (const ColumnTitle& t : titles)
            if (t.text == text) return t.kind;
        ADD_FAILURE() << "no title " << text;
        return CellKind::Number;
    };
    for (std::string_view text : {"Fault List", "Status", "BMS Faults", "Dash Current(A)", "BMS Firmware Rev",
                                  "Module Exists", "AIM Status Bits", "M1 Firmware Version", "M1 bq116 Fet Status",
                                  "M1 Heater Enable Desired Bits", "BMS Customer Code", "Vin Number"})
        EXPECT_EQ(kindOf(text), CellKind::Text) << text;
    for (std::string_view text : {"MC Fault", " Odometer (miles)", "Total Energy (kWh)", "Module 7 SOC(%)",
                                  "AIM LCD Speed", "M1 Heater Error Count", "Insulation Resistance (kOhm)"})
        EXPECT_EQ(kindOf(text), CellKind::Number) << text;
}

}  // namespace
}  // namespace strovik::loggen
