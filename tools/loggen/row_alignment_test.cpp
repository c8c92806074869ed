// Every CSV row must have exactly as many cells as the header line, or a
// spreadsheet shows every later value under the wrong title. Checked over
// generated logs of every model, with and without module monitors, under
// header lines with 0, 2 and 7 module-monitor columns (a batch file takes
// the highest count of all its logs), read back with a strict CSV reader.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/csv/csv_writer.hpp"
#include "core/log/log_session.hpp"
#include "core/output/buffered_csv.hpp"
#include "log_generator.hpp"
#include "testing/csv_reader.hpp"

namespace strovik::loggen {
namespace {

using strovik::testing::CsvTable;
using strovik::testing::readCsv;

struct AlignmentCase {
    int model;
    RideKind kind;
    int monitors;        // 'M' records for modules 1 to N
    int headerMonitors;  // module-monitor columns of the header line
};

std::string caseName(const AlignmentCase& c) {
    return "Model" + std::to_string(c.model) + (c.kind == RideKind::Drive ? "Ride" : "Charge") +
           std::to_string(c.monitors) + "Monitors" + std::to_string(c.headerMonitors) + "Columns";
}

class RowAlignment : public ::testing::TestWithParam<AlignmentCase> {};

TEST_P(RowAlignment, EveryRowHasAsManyCellsAsTheHeader) {
    const AlignmentCase& c = GetParam();
    GeneratorOptions o = typicalOptions(c.model, c.kind);
    o.durationSeconds = 40;
    o.moduleMonitors = c.monitors;
    o.seed = 1000 + static_cast<std::uint64_t>(c.model * 100 + c.monitors * 10 + c.headerMonitors);
    // Rides carry their own VIN; charges get the user's, which holds a comma
    // and a quote to be kept in one cell.
    if (c.kind == RideKind::Drive) o.vin = "STRVKALIGN0000001";
    std::ostringstream log;
    generateLog(o, log);

    StringSink sink;
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
    writeCompleteRowHeader(csv, c.model, static_cast<std::uint8_t>(c.headerMonitors));
    LogState state;
    std::istringstream in(log.str());
    CsvRowWriter rows(csv);
    std::string userVin = "Fleet 7, \"spare\"";
    ASSERT_EQ(readLogRows(state, in, userVin, rows), LogOutcome::Ok);
    ASSERT_TRUE(csvBuffered.out.finish());

    const CsvTable table = readCsv(sink.data);
    ASSERT_EQ(table.error, "");  // also: every line ends with CR LF
    ASSERT_GT(table.rows.size(), 100u);
    const std::size_t width = table.rows.front().size();
    bool sawCommaDescription = false;
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        ASSERT_EQ(table.rows[r].size(), width) << "row " << r << " of " << caseName(c);
        const std::string& description = table.rows[r].at(6);
        if (description.find("Dash not connected, or not working") != std::string::npos) sawCommaDescription = true;
    }
    // The generated faults include one whose description holds a comma; the
    // check above is only worth something if such a row was there.
    EXPECT_TRUE(sawCommaDescription);
    EXPECT_EQ(table.rows[1].at(0), c.kind == RideKind::Drive ? "STRVKALIGN0000001" : userVin);
    EXPECT_EQ(csv.modulesBeyondColumns, c.monitors > c.headerMonitors);
}

std::vector<AlignmentCase> allCases() {
    std::vector<AlignmentCase> cases;
    for (int model : {0, 1, 2})
        for (RideKind kind : {RideKind::Drive, RideKind::Charge})
            for (int monitors : {0, 2, 7})
                for (int header : {0, 2, 7}) cases.push_back({model, kind, monitors, header});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(GeneratedLogs, RowAlignment, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace strovik::loggen
