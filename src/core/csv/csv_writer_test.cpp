#include "core/csv/csv_writer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/output/buffered_csv.hpp"
#include "testing/plain_rows.hpp"

namespace strovik {
namespace {

// What a row depends on besides the snapshot.
struct RowArgs {
    std::string vin = "STRVK000000000001";
    float tripStart = 0.0f;
    int newHeaderColumns = -1;  // >= 0: a header line with that many module-monitor columns first
};

struct Step {
    const char* what;
    void (*change)(LogState&, RowArgs&);
};

// Each step changes one input the kept group texts depend on; the rows
// after it must read exactly as the plain writer writes them. Several of
// these never occur in generated logs (a negative-zero odometer, a model
// change within one output file).
const Step kSteps[] = {
    {"first rows", [](LogState&, RowArgs&) {}},
    {"odometer -0.0", [](LogState& s, RowArgs&) { s.logEntry.dmcInfo.odometer = -0.0f; }},
    {"odometer +0.0", [](LogState& s, RowArgs&) { s.logEntry.dmcInfo.odometer = 0.0f; }},
    {"trip start taken",
     [](LogState& s, RowArgs& a) {
         s.logEntry.dmcInfo.odometer = 20.0f;
         a.tripStart = 12.5f;
     }},
    {"trip start -0.0 (same odometer)", [](LogState&, RowArgs& a) { a.tripStart = -0.0f; }},
    {"odometer NaN",
     [](LogState& s, RowArgs&) { s.logEntry.dmcInfo.odometer = std::numeric_limits<float>::quiet_NaN(); }},
    {"fault code only", [](LogState& s, RowArgs&) { s.logEntry.dmcInfo.faultCode = 5; }},
    {"fault record zeroed", [](LogState& s, RowArgs&) { s.logEntry.faultInfo = {}; }},
    {"model 0", [](LogState& s, RowArgs&) { s.logSelectedBike = 0; }},
    {"model 1", [](LogState& s, RowArgs&) { s.logSelectedBike = 1; }},
    {"model 2", [](LogState& s, RowArgs&) { s.logSelectedBike = 2; }},
    {"VIN", [](LogState&, RowArgs& a) { a.vin = "OTHER, \"VIN\""; }},
    {"VIN with a semicolon", [](LogState&, RowArgs& a) { a.vin = "OTHER; VIN"; }},
    // A BCD nibble of 11 in a record header gives ';' among the digits.
    {"time 14:2;:10", [](LogState& s, RowArgs&) { s.logEntry.timestamp[15] = ';'; }},
    {"one module slot", [](LogState& s, RowArgs&) { s.logEntry.pmsInfo[1].fanMilliamps = 999; }},
    {"unprinted module slot", [](LogState& s, RowArgs&) { s.logEntry.pmsInfo[6].fanMilliamps = 777; }},
    {"highest module number", [](LogState& s, RowArgs&) { s.highestModuleNumber = 7; }},
    {"header with fewer module columns", [](LogState&, RowArgs& a) { a.newHeaderColumns = 2; }},
    {"header with no module columns", [](LogState&, RowArgs& a) { a.newHeaderColumns = 0; }},
    {"header with all module columns", [](LogState&, RowArgs& a) { a.newHeaderColumns = 7; }},
    {"charger record",
     [](LogState& s, RowArgs&) {
         s.logEntry.aimInfo.eltekErrors = {0x01, 0x02, 0x00};
     }},
    {"battery discharging",
     [](LogState& s, RowArgs&) {
         s.logEntry.bmsInfo.batteryCurrent = -35;
         s.logEntry.bmsInfo.cellMillivolts[3] = 3950;
     }},
    {"battery zero current", [](LogState& s, RowArgs&) { s.logEntry.bmsInfo.batteryCurrent = 0; }},
};

LogState firstState() {
    LogState s;
    s.logSelectedBike = 2;
    LogEntry& e = s.logEntry;
    const TimestampText ts = {'2', '0', '1', '2', '-', '0', '5', '-', '0', '3',
                              ' ', '1', '4', ':', '2', '2', ':', '1', '0', '\0'};
    e.timestamp = ts;
    e.faultInfo = {};
    e.faultInfo.faultBytes[2] = 0x10;
    e.faultInfo.vcu12V = 140;
    e.dmcInfo = {};
    e.dmcInfo.speed = 355;
    e.dmcInfo.motorCurrent = 80;
    e.dmcInfo.motorVoltage = 60;
    e.bmsInfo = {};
    e.bmsInfo.batteryVoltage = 110;
    e.bmsInfo.batteryCurrent = 30;
    e.bmsInfo.cellMillivolts.fill(3900);
    e.aimInfo = {};
    e.aimInfo.statusBits = 0x4008;
    for (std::size_t m = 0; m < e.pmsInfo.size(); ++m) {
        e.pmsInfo[m] = {};
        e.pmsInfo[m].rs485Millivolts = static_cast<std::uint16_t>(12000 + m);
        e.pmsInfo[m].temperatureReference = 2981;
    }
    s.highestModuleNumber = 3;
    return s;
}

// The plain writer and the one that keeps group texts, fed the same rows.
// For csv-eu the plain writer renders each whole line, the other each kept
// group text apart.
struct BothWriters {
    StringSink plainSink;
    StringSink cachedSink;
    BufferedCsv plainBuffered{plainSink};
    CsvFile& plain = plainBuffered.csv;
    BufferedCsv cachedBuffered{cachedSink};
    CsvFile& cached = cachedBuffered.csv;

    explicit BothWriters(CsvDialect dialect) {
        plain.dialect = dialect;
        cached.dialect = dialect;
    }
    void header(int model, std::uint8_t columns) {
        writeCompleteRowHeader(plain, model, columns);
        writeCompleteRowHeader(cached, model, columns);
    }
    void row(const LogState& state, std::string_view vin, float tripStart) {
        const RowSnapshot snapshot{0, state.logEntry, tripStart, vin, state.logSelectedBike, state.highestModuleNumber};
        testing::writePlainRow(plain, snapshot);
        writeCompleteRow(cached, snapshot);
        plainBuffered.out.flush();
        cachedBuffered.out.flush();
    }
};

class CompleteRow : public ::testing::TestWithParam<CsvDialect> {};

TEST_P(CompleteRow, KeptGroupTextsReadAsThePlainWriterAfterEveryChange) {
    BothWriters w(GetParam());
    CsvFile& plain = w.plain;
    CsvFile& cached = w.cached;
    LogState state = firstState();
    RowArgs args;
    w.header(state.logSelectedBike, 7);

    for (const Step& step : kSteps) {
        step.change(state, args);
        if (args.newHeaderColumns >= 0) {
            w.header(state.logSelectedBike, static_cast<std::uint8_t>(args.newHeaderColumns));
            args.newHeaderColumns = -1;
        }
        // Two rows: one after the change, one reusing what it left.
        for (int row = 0; row < 2; ++row) w.row(state, args.vin, args.tripStart);
        ASSERT_EQ(w.cachedSink.data, w.plainSink.data) << "after: " << step.what;
        EXPECT_EQ(cached.modulesBeyondColumns, plain.modulesBeyondColumns) << "after: " << step.what;
        EXPECT_EQ(cached.totals.totalEnergy, plain.totals.totalEnergy) << "after: " << step.what;
        EXPECT_EQ(cached.totals.totalRegenEnergy, plain.totals.totalRegenEnergy) << "after: " << step.what;
    }
    // The steps did reach the module-monitor finding.
    EXPECT_TRUE(plain.modulesBeyondColumns);
}

// Whatever byte of a record changes, the row must read as the plain writer
// writes it: a kept text whose key leaves out a field the text shows would
// go stale here. Every byte of every record of the snapshot, changed alone,
// one row each, under each model. The small records whose bytes select
// table texts (fault bits, the drive controller's fault code) take every
// value of each byte, the others three bit flips.
enum class ByteChanges { Flips, EveryValue };

template <class Record>
void changeEveryByte(LogState& state, Record& record, ByteChanges changes, BothWriters& w, const char* what) {
    const Record original = record;
    std::vector<unsigned> masks;
    if (changes == ByteChanges::Flips) {
        masks = {0x01, 0x10, 0x80};
    } else {
        for (unsigned mask = 1; mask < 256; ++mask) masks.push_back(mask);
    }
    for (std::size_t offset = 0; offset < sizeof(Record); ++offset) {
        for (const unsigned mask : masks) {
            unsigned char bytes[sizeof(Record)];
            std::memcpy(bytes, &original, sizeof bytes);
            bytes[offset] = static_cast<unsigned char>(bytes[offset] ^ mask);
            std::memcpy(&record, bytes, sizeof bytes);
            w.row(state, "STRVK000000000001", 3.5f);
            ASSERT_EQ(w.cachedSink.data, w.plainSink.data)
                << what << " byte " << offset << " ^ " << mask << ", model " << state.logSelectedBike;
            w.plainSink.data.clear();
            w.cachedSink.data.clear();
        }
    }
    record = original;
}

TEST_P(CompleteRow, KeptGroupTextsFollowAChangeInAnyByteOfTheSnapshot) {
    for (int model : {0, 1, 2}) {
        BothWriters w(GetParam());
        LogState state = firstState();
        state.logSelectedBike = model;
        state.highestModuleNumber = 7;
        w.header(model, 7);
        LogEntry& e = state.logEntry;
        const auto change = [&](auto& record, ByteChanges changes, const char* what) {
            changeEveryByte(state, record, changes, w, what);
        };
        change(e.faultInfo, ByteChanges::EveryValue, "fault");
        change(e.dmcInfo, ByteChanges::EveryValue, "drive controller");
        change(e.bmsInfo, ByteChanges::Flips, "battery");
        change(e.aimInfo, ByteChanges::Flips, "charger");
        change(e.pmsInfo[4], ByteChanges::Flips, "module monitor 5");
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, CompleteRow, ::testing::Values(CsvDialect::Comma, CsvDialect::Semicolon),
                         [](const auto& info) { return info.param == CsvDialect::Comma ? "Csv" : "CsvEu"; });

}  // namespace
}  // namespace strovik
