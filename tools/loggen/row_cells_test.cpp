// The cells of a row, as consumers other than the CSV file take them: over
// generated logs of every model, joined with "," they must give the CSV
// line byte for byte, the titles the header line, and every cell must sit
// under a title of its own kind.

#include "core/csv/row_cells.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/csv/csv_writer.hpp"
#include "core/csv/log_to_csv.hpp"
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

struct CellsCase {
    const char* name;
    int model;
    RideKind kind;
    int monitors;
    std::uint8_t headerColumns;
    bool oldFaultLayout = false;
};

void PrintTo(const CellsCase& c, std::ostream* os) { *os << c.name; }

class RowCellsOfGeneratedLogs : public ::testing::TestWithParam<CellsCase> {};

TEST_P(RowCellsOfGeneratedLogs, JoinToTheCsvLines) {
    const CellsCase& c = GetParam();
    GeneratorOptions o = typicalOptions(c.model, c.kind);
    o.durationSeconds = 120;
    o.moduleMonitors = c.monitors;
    o.seed = 900 + static_cast<std::uint64_t>(c.model);
    o.oldFaultLayout = c.oldFaultLayout;
    o.vin.reset();  // the rows take the fallback VIN, which needs quotes
    ASSERT_EQ(validateOptions(o), "");
    std::ostringstream generated;
    generateLog(o, generated);
    const std::string log = withOddCustomerCode(generated.str());

    StringSink sink;
    CsvFile csv(sink);
    writeCompleteRowHeader(csv, c.model, c.headerColumns);
    LogState csvState;
    csvState.logSelectedBike = c.model;
    std::istringstream csvIn(log);
    std::uint8_t kind = 0, columns = 0;
    std::string vin = kUserVin;
    ASSERT_EQ(parseAndWriteLogStream(csvState, csvIn, ParseMode::Export, kind, columns, &csv, vin), LogOutcome::Ok);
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
        std::istringstream in(log);
        EXPECT_EQ(readLogRows(state, in, kUserVin, cells), LogOutcome::Ok);
        return cells;
    };
    const JoinedCells all = readCells(ColumnGroups::all());
    ASSERT_EQ(all.lines.size(), lines.size() - 1);
    for (std::size_t r = 0; r < all.lines.size(); ++r) {
        ASSERT_EQ(all.lines[r], lines[r + 1]) << "row " << r;
        ASSERT_EQ(all.rows[r].size(), titles.size()) << "row " << r;
        for (std::size_t i = 0; i < all.columns[r].size(); ++i) ASSERT_EQ(all.columns[r][i], i);
    }

    // A few groups: the same cells under the same columns, and no others.
    const ColumnGroups some{ColumnGroup::Timestamp, ColumnGroup::DriveController, ColumnGroup::Charger,
                            ColumnGroup::ModuleMonitors};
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
}

const CellsCase kCellsCases[] = {
    {"Model0Ride", 0, RideKind::Drive, 6, 7}, {"Model0ChargeOldFaultLayout", 0, RideKind::Charge, 0, 0, true},
    {"Model1Ride", 1, RideKind::Drive, 2, 2}, {"Model1ChargeNoMonitorColumns", 1, RideKind::Charge, 0, 0},
    {"Model2Ride", 2, RideKind::Drive, 7, 7}, {"Model2ChargeFewerMonitorsThanColumns", 2, RideKind::Charge, 3, 7},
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
