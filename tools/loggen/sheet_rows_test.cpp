// The rows as a workbook takes them, from the column model's values rather
// than from CSV text: over generated logs of every model and batches, each
// row's cells (a cell said to repeat the row before taken from that row),
// numbers as printed, texts quoted as the CSV quotes them, joined with ","
// must give the CSV line byte for byte, and the titles the header line.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/csv/csv_writer.hpp"
#include "core/format/number_format.hpp"
#include "core/log/log_session.hpp"
#include "core/output/buffered_csv.hpp"
#include "core/sheet/sheet_output.hpp"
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

// Each row's cells as a CSV line: a repeating cell is the last cell given
// in its column, which the writer must never claim wrongly.
class JoinedCells final : public SheetOutput {
public:
    void titles(const std::vector<ColumnTitle>&) override {}
    void row(std::span<const SheetCell> cells) override {
        std::string line;
        for (const SheetCell& cell : cells) {
            if (cell.column >= last_.size()) last_.resize(cell.column + 1);
            if (!cell.repeats) {
                std::string& text = last_[cell.column];
                text.clear();
                if (cell.number) {
                    text.assign(cell.text);
                } else {
                    appendCsvText(text, cell.text);
                }
            } else {
                EXPECT_FALSE(lines.empty()) << "column " << cell.column << " repeats in the first row";
            }
            if (cell.column > 0) line.push_back(',');
            line += last_[cell.column];
        }
        lines.push_back(line);
    }
    bool finish() override { return true; }
    bool healthy() const override { return true; }

    std::vector<std::string> lines;

private:
    std::vector<std::string> last_;
};

struct CellsCase {
    const char* name;
    int model;
    RideKind kind;
    int monitors;
    std::uint8_t headerColumns;
    bool oldFaultLayout = false;
    DamageKind damage = DamageKind::None;
    int logs = 1;  // several logs of the same shape (other seeds) through one writer, as into one batch file
};

void PrintTo(const CellsCase& c, std::ostream* os) { *os << c.name; }

class SheetRowsOfGeneratedLogs : public ::testing::TestWithParam<CellsCase> {};

// The cells are kept between rows and made again when their records
// change: over whole logs the fault record comes and goes (a battery record
// clears it), the battery record changes every few rows, the module
// monitors one slot at a time, and in a batch the VIN changes between logs.
TEST_P(SheetRowsOfGeneratedLogs, JoinToTheCsvLines) {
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
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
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
    ASSERT_TRUE(csvBuffered.out.finish());
    const std::vector<std::string> lines = csvLines(sink.data);
    ASSERT_GT(lines.size(), 50u);
    ASSERT_NE(sink.data.find("\",\"\"K\""), std::string::npos) << "no customer code with a comma in the rows";

    const std::vector<ColumnTitle> titles = columnTitles(c.model, c.headerColumns);
    std::string header;
    for (const ColumnTitle& title : titles) header += (header.empty() ? "" : ",") + title.text;
    EXPECT_EQ(header, lines[0]);

    JoinedCells joined;
    SheetRowWriter rows(joined, c.headerColumns);
    LogState state;
    state.logSelectedBike = c.model;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        std::istringstream in(logs[i]);
        EXPECT_EQ(readLogRows(state, in, kUserVin, rows), csvResults[i]);
    }
    ASSERT_EQ(joined.lines.size(), lines.size() - 1);
    EXPECT_EQ(rows.rows, joined.lines.size());
    for (std::size_t r = 0; r < joined.lines.size(); ++r) ASSERT_EQ(joined.lines[r], lines[r + 1]) << "row " << r;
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

INSTANTIATE_TEST_SUITE_P(GeneratedLogs, SheetRowsOfGeneratedLogs, ::testing::ValuesIn(kCellsCases),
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
