// A log's rows shared among several writers, each formatting every n-th
// block of rows on a thread of its own, must give the bytes and findings of
// one writer alone, in the CSV and in csv-eu: over generated logs of every model and shape, damaged
// ones included, with blocks of one row up to the usual size, and with
// buffers small enough that a writer whose turn it is writes mid-block.

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/log/log_session.hpp"
#include "core/output/block_turns.hpp"
#include "core/output/buffered_csv.hpp"
#include "log_generator.hpp"

namespace strovik::loggen {
namespace {

struct Written {
    LogStatus result;
    std::uint64_t rows = 0;
    bool modulesBeyondColumns = false;
    bool complete = false;
};

// The first writer of a shared file writes the title line; the others set
// up the same rows.
Written writeRows(BufferedCsv& file, const std::string& log, int model, std::uint8_t columns) {
    writeBufferedHeader(file, model, columns);
    const CsvFile& csv = file.csv;
    LogState state;
    state.logSelectedBike = model;
    std::istringstream in(log);
    BufferedCsvRows rows(file);
    std::string userVin = "USER, \"VIN\"";
    Written written;
    written.result = readLogRows(state, in, userVin, rows);
    written.rows = csv.rowsSeen;
    written.modulesBeyondColumns = csv.modulesBeyondColumns;
    return written;
}

struct Shared {
    std::vector<Written> writers;
    std::string csv;
    bool inconsistent = false;
    bool failed = false;
};

Shared convertShared(const std::string& log, int model, std::uint8_t columns, std::uint32_t writers,
                     std::uint64_t rowsPerBlock, std::size_t capacity, CsvDialect dialect = CsvDialect::Comma) {
    StringSink sink;
    BlockTurns turns(sink, writers, rowsPerBlock);
    Shared shared;
    shared.writers.resize(writers);
    {
        std::vector<std::jthread> threads;
        for (std::uint32_t w = 0; w < writers; ++w) {
            threads.emplace_back([&, w] {
                BufferedCsv file(sink, capacity);
                file.csv.dialect = dialect;
                file.out.shareFile(turns, w);
                shared.writers[w] = writeRows(file, log, model, columns);
                shared.writers[w].complete = file.out.finish();
            });
        }
    }
    shared.inconsistent = turns.inconsistent();
    shared.failed = turns.failed();
    shared.csv = std::move(sink.data);
    return shared;
}

struct SharedCase {
    const char* name;
    int model;
    RideKind kind;
    int monitors;
    std::uint8_t headerColumns;
    double seconds;
    DamageKind damage = DamageKind::None;
    bool noCapabilities = false;
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class SharedRows : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedRows, GiveTheBytesOfOneWriter) {
    const SharedCase& c = GetParam();
    GeneratorOptions o = typicalOptions(c.model, c.kind);
    o.durationSeconds = c.seconds;
    o.moduleMonitors = c.monitors;
    o.seed = 900 + static_cast<std::uint64_t>(c.model);
    o.damage = c.damage;
    o.damageAt = 0.7;
    o.capabilitiesRecord = !c.noCapabilities;
    ASSERT_EQ(validateOptions(o), "");
    std::ostringstream out;
    generateLog(o, out);
    const std::string log = out.str();

    StringSink aloneSink;
    BufferedCsv alone(aloneSink);
    const Written expected = writeRows(alone, log, c.model, c.headerColumns);
    ASSERT_TRUE(alone.out.finish());

    for (const std::uint32_t writers : {2u, 3u}) {
        for (const std::uint64_t rowsPerBlock :
             {std::uint64_t{1}, std::uint64_t{7}, BlockTurns::kDefaultRowsPerBlock}) {
            for (const std::size_t capacity : {OutputBuffer::kDefaultCapacity, std::size_t{700}}) {
                SCOPED_TRACE(::testing::Message()
                             << writers << " writers, " << rowsPerBlock << " rows a block, buffer " << capacity);
                const Shared shared = convertShared(log, c.model, c.headerColumns, writers, rowsPerBlock, capacity);
                EXPECT_FALSE(shared.inconsistent);
                EXPECT_FALSE(shared.failed);
                ASSERT_EQ(shared.csv.size(), aloneSink.data.size());
                ASSERT_TRUE(shared.csv == aloneSink.data);
                bool beyond = false;
                for (const Written& w : shared.writers) {
                    EXPECT_EQ(w.result, expected.result);
                    EXPECT_EQ(w.rows, expected.rows);
                    EXPECT_TRUE(w.complete);
                    beyond = beyond || w.modulesBeyondColumns;
                }
                EXPECT_EQ(beyond, expected.modulesBeyondColumns);
            }
        }
    }

    // csv-eu shares the same way.
    StringSink semicolonSink;
    BufferedCsv semicolons(semicolonSink);
    semicolons.csv.dialect = CsvDialect::Semicolon;
    (void)writeRows(semicolons, log, c.model, c.headerColumns);
    ASSERT_TRUE(semicolons.out.finish());
    const Shared shared = convertShared(log, c.model, c.headerColumns, 3, 7, 700, CsvDialect::Semicolon);
    ASSERT_TRUE(shared.csv == semicolonSink.data) << "csv-eu";
}

// Cut anywhere, a log gives the same rows and result to writers sharing it
// as to one writer: a writer passes over the records of other writers' rows,
// and the cut may fall in any of them, or in the record of a writer's first
// row after them.
TEST(SharedRowsOfACutLog, GiveTheBytesOfOneWriterWhereverTheCut) {
    for (const int model : {0, 2}) {
        GeneratorOptions o = typicalOptions(model, RideKind::Drive);
        o.durationSeconds = 12;
        o.moduleMonitors = model == 2 ? 3 : 0;
        o.seed = 77;
        ASSERT_EQ(validateOptions(o), "");
        std::ostringstream out;
        generateLog(o, out);
        const std::string whole = out.str();
        for (std::size_t cut = whole.size() / 3; cut <= whole.size(); cut += 7) {
            const std::string log = whole.substr(0, cut);
            StringSink aloneSink;
            BufferedCsv alone(aloneSink);
            const Written expected = writeRows(alone, log, model, 7);
            ASSERT_TRUE(alone.out.finish());
            for (const std::uint32_t writers : {2u, 3u}) {
                for (const std::uint64_t rowsPerBlock : {std::uint64_t{1}, std::uint64_t{3}}) {
                    const Shared shared = convertShared(log, model, 7, writers, rowsPerBlock, 700);
                    ASSERT_TRUE(shared.csv == aloneSink.data)
                        << "model " << model << ", cut at " << cut << " of " << whole.size() << ", " << writers
                        << " writers, " << rowsPerBlock << " rows a block";
                    for (const Written& w : shared.writers) {
                        ASSERT_EQ(w.result, expected.result) << cut;
                        ASSERT_EQ(w.rows, expected.rows) << cut;
                    }
                }
            }
        }
    }
}

const SharedCase kCases[] = {
    {"Model0Ride", 0, RideKind::Drive, 0, 0, 200},
    {"Model0ChargeMonitorsBeyondColumns", 0, RideKind::Charge, 7, 2, 150},
    {"Model1RideMonitors", 1, RideKind::Drive, 2, 2, 200},
    {"Model2RideMonitors", 2, RideKind::Drive, 7, 7, 200},
    {"Model2Charge", 2, RideKind::Charge, 3, 7, 120},
    {"Model1Truncated", 1, RideKind::Drive, 2, 2, 150, DamageKind::Truncate},
    {"Model2BadMarker", 2, RideKind::Drive, 7, 7, 150, DamageKind::BadMarker},
    {"Model0NoCapabilities", 0, RideKind::Drive, 0, 0, 100, DamageKind::None, true},
    // Fewer rows than writers and blocks: some writers own no row at all.
    {"Model2Short", 2, RideKind::Drive, 0, 7, 0.5},
};

INSTANTIATE_TEST_SUITE_P(GeneratedLogs, SharedRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strovik::loggen
