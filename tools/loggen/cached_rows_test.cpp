// The row writer keeps the text of column groups between rows; the plain
// writer formats every group for every row. Over generated logs of every
// model and shape, damaged ones included, and over several logs sharing one
// output file, the two must give the same bytes and the same findings, in
// the CSV and in csv-eu (where the plain writer renders whole lines and the
// row writer each kept group text apart).

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/csv/csv_writer.hpp"
#include "core/log/log_session.hpp"
#include "core/output/buffered_csv.hpp"
#include "log_generator.hpp"
#include "testing/plain_rows.hpp"

namespace strovik::loggen {
namespace {

struct Conversion {
    std::vector<LogStatus> results;  // per log
    std::vector<bool> modulesBeyondColumns;
    std::string csv;
};

enum class Writer { Plain, Kept };

// Converts the logs one after another into one output file, as a batch does,
// by the plain writer or the one that keeps group texts.
Conversion convert(const std::vector<std::string>& logs, int headerModel, std::uint8_t headerColumns, Writer writer,
                   std::size_t bufferCapacity, CsvDialect dialect) {
    StringSink sink;
    BufferedCsv csvBuffered(sink, bufferCapacity);
    CsvFile& csv = csvBuffered.csv;
    csv.dialect = dialect;
    writeCompleteRowHeader(csv, headerModel, headerColumns);
    LogState state;
    state.logSelectedBike = headerModel;  // for logs without a capabilities record
    Conversion conversion;
    for (const std::string& log : logs) {
        std::istringstream in(log);
        const std::string userVin = "USER, \"VIN\"";
        csv.modulesBeyondColumns = false;
        CsvRowWriter kept(csv);
        testing::PlainRowWriter plain(csv);
        conversion.results.push_back(
            readLogRows(state, in, userVin, writer == Writer::Plain ? static_cast<RowConsumer&>(plain) : kept));
        conversion.modulesBeyondColumns.push_back(csv.modulesBeyondColumns);
    }
    EXPECT_TRUE(csvBuffered.out.finish());
    conversion.csv = std::move(sink.data);
    return conversion;
}

std::size_t firstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

struct CachedCase {
    const char* name;
    int model;
    RideKind kind;
    int monitors;
    std::uint8_t headerColumns;
    DamageKind damage = DamageKind::None;
    bool oldFaultLayout = false;
    bool noCapabilities = false;
    bool vin = false;
    int logs = 1;  // several logs of the same shape (other seeds) into one file
};

void PrintTo(const CachedCase& c, std::ostream* os) { *os << c.name; }

class CachedRows : public ::testing::TestWithParam<CachedCase> {};

TEST_P(CachedRows, GiveTheBytesOfThePlainWriter) {
    const CachedCase& c = GetParam();
    std::vector<std::string> logs;
    std::size_t rowsExpected = 0;
    for (int i = 0; i < c.logs; ++i) {
        GeneratorOptions o = typicalOptions(c.model, c.kind);
        o.durationSeconds = 90;
        o.moduleMonitors = c.monitors;
        o.seed = 300 + static_cast<std::uint64_t>(i) * 17 + static_cast<std::uint64_t>(c.model);
        o.damage = c.damage;
        o.damageAt = 0.6;
        o.oldFaultLayout = c.oldFaultLayout;
        o.capabilitiesRecord = !c.noCapabilities;
        if (c.vin) o.vin = i % 2 == 0 ? "STRVKCACHE0000001" : "STRVKCACHE02";
        ASSERT_EQ(validateOptions(o), "");
        std::ostringstream out;
        rowsExpected += generateLog(o, out).dmcRecords;
        logs.push_back(out.str());
    }

    // A small buffer makes the rows cross many flushes as well.
    for (const auto& [capacity, dialect] :
         {std::pair{OutputBuffer::kDefaultCapacity, CsvDialect::Comma}, std::pair{std::size_t{700}, CsvDialect::Comma},
          std::pair{OutputBuffer::kDefaultCapacity, CsvDialect::Semicolon}}) {
        SCOPED_TRACE(dialect == CsvDialect::Comma ? "CSV" : "csv-eu");
        const Conversion plain = convert(logs, c.model, c.headerColumns, Writer::Plain, capacity, dialect);
        const Conversion cached = convert(logs, c.model, c.headerColumns, Writer::Kept, capacity, dialect);
        ASSERT_GT(plain.csv.size(), rowsExpected / 2 * 200) << "too few rows to tell anything";
        const std::size_t at = firstDifference(plain.csv, cached.csv);
        ASSERT_EQ(cached.csv.size(), plain.csv.size()) << "first difference at byte " << at;
        ASSERT_EQ(at, plain.csv.size()) << "plain: " << plain.csv.substr(at > 40 ? at - 40 : 0, 120)
                                        << "\ncached: " << cached.csv.substr(at > 40 ? at - 40 : 0, 120);
        EXPECT_EQ(cached.results, plain.results);
        EXPECT_EQ(cached.modulesBeyondColumns, plain.modulesBeyondColumns);
    }
}

const CachedCase kCases[] = {
    {"Model0Ride", 0, RideKind::Drive, 0, 0},
    {"Model0RideMonitors", 0, RideKind::Drive, 6, 7},
    {"Model0RideMonitorsWithoutColumns", 0, RideKind::Drive, 4, 0},
    {"Model0ChargeMonitorsBeyondColumns", 0, RideKind::Charge, 7, 2},
    {"Model1Ride", 1, RideKind::Drive, 0, 2, DamageKind::None, false, false, true},
    {"Model1ChargeMonitors", 1, RideKind::Charge, 2, 2},
    {"Model1RideMoreColumnsThanMonitors", 1, RideKind::Drive, 2, 7},
    {"Model2Ride", 2, RideKind::Drive, 0, 0, DamageKind::None, false, false, true},
    {"Model2RideMonitors", 2, RideKind::Drive, 7, 7, DamageKind::None, false, false, true},
    {"Model2ChargeMonitors", 2, RideKind::Charge, 7, 7},
    {"Model0Truncated", 0, RideKind::Drive, 3, 7, DamageKind::Truncate},
    {"Model1UnknownTag", 1, RideKind::Charge, 2, 2, DamageKind::UnknownTag},
    {"Model2BadMarker", 2, RideKind::Drive, 7, 7, DamageKind::BadMarker},
    {"Model2TruncatedCharge", 2, RideKind::Charge, 5, 7, DamageKind::Truncate},
    {"Model0OldFaultLayout", 0, RideKind::Drive, 0, 0, DamageKind::None, true},
    {"Model1NoCapabilities", 1, RideKind::Drive, 2, 2, DamageKind::None, false, true},
    {"Model0BatchOfThree", 0, RideKind::Drive, 4, 7, DamageKind::None, false, false, true, 3},
    {"Model2BatchOfThreeTruncated", 2, RideKind::Charge, 7, 7, DamageKind::Truncate, false, false, true, 3},
};

INSTANTIATE_TEST_SUITE_P(GeneratedLogs, CachedRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strovik::loggen
