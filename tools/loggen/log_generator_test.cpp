/*
 * Tests generated logs by reading them back with the converter's own reader. generate makes the
 * bytes and checks that the options were valid and the stream held; readLog puts one question
 * (rows, kind or VIN) to them, and convert gives a whole CSV table whose columns can be compared
 * as numbers. On these helpers rest tests over a range of models and options, logs with one
 * planted fault, length limits, refused options and plausible values, and the sample files on disk
 * are checked too. The generator repeats its bytes for the same options, which lets a damaged log
 * be compared with a clean one.
 */
#include "log_generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>

#include "core/csv/csv_writer.hpp"
#include "core/log/log_session.hpp"
#include "core/log/model_layout.hpp"
#include "core/output/buffered_csv.hpp"
#include "sample_set.hpp"
#include "testing/csv_reader.hpp"

namespace strovik::loggen {
namespace {

using strovik::testing::CsvTable;
using strovik::testing::readCsv;

// The EXPECT checks report a failure without stopping, so the caller still gets a string to work
// on.
std::string generate(const GeneratorOptions& o, GenerationSummary* summary = nullptr) {
    EXPECT_EQ(validateOptions(o), "");
    std::ostringstream out;
    const GenerationSummary s = generateLog(o, out);
    EXPECT_TRUE(s.ok);
    if (summary != nullptr) *summary = s;
    return out.str();
}

// What is asked of a log: its rows (as CSV), its kind, or its own VIN.
enum class Question : std::uint8_t { Rows, Kind, Vin };

struct DriverRun {
    LogStatus result;
    LogKindAnswer kind;
    std::string vin = "USER VIN";  // rows: the fallback; VIN: the log's own
    std::string csv;               // rows: the rows
};

// Reads a log as the converter does; `previousModel` is the model left by
// the file read before (what a log without capabilities record inherits).
DriverRun readLog(const std::string& bytes, Question question, int previousModel) {
    LogState state;
    state.logSelectedBike = previousModel;
    std::istringstream in(bytes);
    StringSink sink;
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
    CsvRowWriter rows(csv);
    DriverRun run;
    switch (question) {
        case Question::Rows:
            run.result = readLogRows(state, in, run.vin, rows);
            break;
        case Question::Kind:
            run.result = scanLogKind(state, in, run.kind);
            break;
        case Question::Vin:
            run.result = readLogVin(state, in, run.vin);
            break;
    }
    // Rows reach sink through csvBuffered, so the output is finished before the text is taken.
    csvBuffered.out.finish();
    run.csv = sink.data;
    return run;
}

std::size_t countLines(const std::string& csv) {
    std::size_t n = 0;
    // Each search starts 2 characters on, just past the CR LF found, so every line end counts once
    // and text after the last one does not count.
    for (std::size_t p = csv.find("\r\n"); p != std::string::npos; p = csv.find("\r\n", p + 2)) ++n;
    return n;
}

struct KindCase {
    const char* name;
    int model;
    RideKind kind;
    std::function<void(GeneratorOptions&)> adjust;
};

GeneratorOptions optionsOf(const KindCase& c) {
    GeneratorOptions o = typicalOptions(c.model, c.kind);
    o.durationSeconds = 45;
    o.seed = 7;
    // 2014 is no leap year, so 45 seconds from here run over midnight into 1 March; the last
    // second is stamped 00:00:34, which the rows check looks for.
    o.start = {2014, 2, 28, 23, 59, 50};
    if (c.adjust) c.adjust(o);
    return o;
}

class GeneratedKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(GeneratedKinds, AreDeterministicForASeed) {
    const GeneratorOptions o = optionsOf(GetParam());
    const std::string first = generate(o);
    EXPECT_EQ(generate(o), first);
    GeneratorOptions other = o;
    other.seed += 1;
    EXPECT_NE(generate(other), first);
}

TEST_P(GeneratedKinds, ReadToTheEndInEveryMode) {
    const KindCase& c = GetParam();
    const GeneratorOptions o = optionsOf(c);
    GenerationSummary summary;
    const std::string log = generate(o, &summary);
    ASSERT_EQ(log.size(), summary.bytesWritten);
    ASSERT_EQ(log.size(), summary.logicalBytes);

    // Export: the reader keeps in step to the last byte, one row per 'D'.
    const DriverRun exported = readLog(log, Question::Rows, c.model);
    EXPECT_EQ(exported.result, LogOutcome::Ok);
    // readLog writes no header line, so the line ends count rows alone.
    EXPECT_EQ(countLines(exported.csv), summary.dmcRecords);
    const std::string rowVin = o.vin ? *o.vin : "USER VIN";
    // 21 is a comma, the 19 characters of the time stamp and another comma.
    EXPECT_EQ(exported.csv.substr(0, rowVin.size() + 21), rowVin + ",2014-02-28 23:59:50,");
    // The clock runs on into March across the rows.
    EXPECT_NE(exported.csv.find(",2014-03-01 00:00:3"), std::string::npos);

    const DriverRun scanned = readLog(log, Question::Kind, c.model);
    EXPECT_EQ(scanned.result, LogOutcome::Ok);
    EXPECT_TRUE(scanned.kind.decided);
    EXPECT_EQ(scanned.kind.logKind, c.kind == RideKind::Drive ? kDriveLogKind : 1);
    EXPECT_EQ(scanned.kind.moduleColumns, modelLayout(c.model).moduleMonitorColumns);

    const DriverRun vin = readLog(log, Question::Vin, c.model);
    EXPECT_EQ(vin.result, LogOutcome::Ok);
    // The run starts with the fallback in vin, so an empty answer also proves that the reader
    // replaced it.
    EXPECT_EQ(vin.vin, o.vin.value_or(""));

    EXPECT_GT(summary.bmsRecords, 0u);
    // Second 0 has a fault record even when no fault is active, so the count is above zero for
    // each case.
    EXPECT_GT(summary.faultRecords, 0u);
    // The first monitor round falls in second 2, well within the 45 seconds.
    EXPECT_EQ(summary.pmsRecords > 0, o.moduleMonitors > 0);
}

// The cases cover models 0 to 2 on rides and charges, and vary what changes the byte layout: the
// size of the 'D' record, the fault layout, monitors, charger records and a missing capabilities
// record. A reader that misjudges one size would lose step with the records after it.
INSTANTIATE_TEST_SUITE_P(
    Logs, GeneratedKinds,
    ::testing::Values(
        KindCase{"Model0Ride", 0, RideKind::Drive, [](GeneratorOptions& o) { o.vin = "STRVKTEST00000001"; }},
        KindCase{"Model0ChargeSixMonitors", 0, RideKind::Charge, [](GeneratorOptions& o) { o.moduleMonitors = 6; }},
        KindCase{"Model1Ride13ByteDmc", 1, RideKind::Drive,
                 [](GeneratorOptions& o) {
                     o.dmcExtended = false;
                     o.dmcWord13 = false;
                 }},
        KindCase{"Model1ChargeMonitors", 1, RideKind::Charge,
                 [](GeneratorOptions& o) {
                     o.moduleMonitors = 2;
                     o.vin = "STRVKTEST00000002";
                 }},
        KindCase{"Model1RideNegativeOffset", 1, RideKind::Drive,
                 [](GeneratorOptions& o) { o.temperatureOffset = -20; }},
        KindCase{"Model2RideMonitors", 2, RideKind::Drive, [](GeneratorOptions& o) { o.moduleMonitors = 7; }},
        KindCase{"Model2ChargeChargerAndMonitors", 2, RideKind::Charge,
                 [](GeneratorOptions& o) {
                     o.moduleMonitors = 7;
                     o.startSoc = 97;
                 }},
        KindCase{"Model2RideNoChargerRecords", 2, RideKind::Drive,
                 [](GeneratorOptions& o) { o.chargerRecords = ChargerRecords::Never; }},
        KindCase{"Model0ChargerRecordsAnyway", 0, RideKind::Charge,
                 [](GeneratorOptions& o) { o.chargerRecords = ChargerRecords::Always; }},
        KindCase{"Model0OldFaultLayout", 0, RideKind::Drive,
                 [](GeneratorOptions& o) {
                     o.oldFaultLayout = true;
                     o.dmcWord13 = false;
                 }},
        KindCase{"Model2OldFaultLayout", 2, RideKind::Charge, [](GeneratorOptions& o) { o.oldFaultLayout = true; }},
        KindCase{"Model0NoCapabilities", 0, RideKind::Drive, [](GeneratorOptions& o) { o.capabilitiesRecord = false; }},
        KindCase{"Model1NoCapabilities", 1, RideKind::Charge,
                 [](GeneratorOptions& o) { o.capabilitiesRecord = false; }},
        KindCase{"Model2NoCapabilities", 2, RideKind::Drive,
                 [](GeneratorOptions& o) {
                     // The reader cannot take the model from a capabilities record here, so the
                     // test hands it over as the model of the file read before.
                     o.capabilitiesRecord = false;
                     o.moduleMonitors = 3;
                 }},
        KindCase{"OneDmcRecordPerSecond", 2, RideKind::Drive,
                 [](GeneratorOptions& o) {
                     // At a rate of 1 each slot in the second comes down to 0, so every record
                     // that is due follows the single 'D'.
                     o.dmcRecordsPerSecond = 1;
                     o.moduleMonitors = 7;
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Damage ----------------------------------------------------------------

struct DamageCase {
    const char* name;
    DamageKind damage;
    double at;
};

class DamagedLogs : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedLogs, AreTheCleanLogWithOneFault) {
    const DamageCase& c = GetParam();
    GeneratorOptions o = typicalOptions(1, RideKind::Drive);
    o.durationSeconds = 40;
    o.moduleMonitors = 2;
    // The 'V' record stands near the start, ahead of the damage, so the VIN can still be asked for
    // below.
    o.vin = "STRVKTEST00000003";
    const std::string clean = generate(o);
    o.damage = c.damage;
    o.damageAt = c.at;
    GenerationSummary summary;
    const std::string damaged = generate(o, &summary);
    EXPECT_EQ(summary.logicalBytes, clean.size());
    EXPECT_EQ(summary.bytesWritten, damaged.size());
    // Same rounding down as in generateLog, which also clamps the point; the fractions used here
    // stay clear of the clamp.
    const auto at = static_cast<std::size_t>(c.at * static_cast<double>(clean.size()));

    if (c.damage == DamageKind::Truncate) {
        ASSERT_LT(damaged.size(), clean.size());
        EXPECT_EQ(clean.substr(0, damaged.size()), damaged);
        // The cut may move on by one byte. A size below at would wrap round to a huge unsigned
        // number and fail as well.
        EXPECT_LE(damaged.size() - at, 1u);
    } else {
        ASSERT_EQ(damaged.size(), clean.size());
        std::size_t differing = 0, where = 0;
        for (std::size_t i = 0; i < clean.size(); ++i)
            if (clean[i] != damaged[i]) {
                ++differing;
                where = i;
            }
        ASSERT_EQ(differing, 1u);
        // The damage goes into a record header at or after the chosen point, hence not a smaller
        // position.
        EXPECT_GE(where, at);
        if (c.damage == DamageKind::UnknownTag) {
            EXPECT_EQ(damaged[where], 'X');
            // In a record header the tag stands 8 bytes after the '<' marker.
            EXPECT_EQ(damaged[where - 8], '<');
        } else {
            EXPECT_EQ(damaged[where], '\0');
            EXPECT_EQ(clean[where], '<');
        }
    }

    EXPECT_EQ(readLog(damaged, Question::Rows, 1).result, LogOutcome::Damaged);
    // The damage sits after the record that decides the kind, and after the
    // VIN: those modes still succeed.
    const DriverRun scanned = readLog(damaged, Question::Kind, 1);
    EXPECT_EQ(scanned.result, LogOutcome::Ok);
    EXPECT_EQ(scanned.kind.logKind, kDriveLogKind);
    const DriverRun vin = readLog(damaged, Question::Vin, 1);
    EXPECT_EQ(vin.result, LogOutcome::Ok);
    EXPECT_EQ(vin.vin, "STRVKTEST00000003");
}

INSTANTIATE_TEST_SUITE_P(Logs, DamagedLogs,
                         ::testing::Values(DamageCase{"TruncatedEarly", DamageKind::Truncate, 0.1},
                                           DamageCase{"TruncatedLate", DamageKind::Truncate, 0.93},
                                           DamageCase{"UnknownTag", DamageKind::UnknownTag, 0.5},
                                           DamageCase{"BadMarker", DamageKind::BadMarker, 0.7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedLogs, CutOnARecordBoundaryStillEndsInsideARecord) {
    // Model 0 without VIN: 'I' is 25 bytes, 'C' 73, so the first 'D'
    // record starts at byte 98. A cut there would leave a clean log.
    GeneratorOptions o = typicalOptions(0, RideKind::Drive);
    o.durationSeconds = 10;
    const std::string clean = generate(o);
    // These two checks guard the offset worked out above: a change in the opening records shows
    // here and not as a puzzling size below.
    ASSERT_EQ(clean.substr(98, 1), "<");
    ASSERT_EQ(clean[106], 'D');
    o.damage = DamageKind::Truncate;
    // Half a byte is added so that rounding in the division cannot drop the product below 98
    // before it is rounded down.
    o.damageAt = 98.5 / static_cast<double>(clean.size());
    const std::string damaged = generate(o);
    // The cut is moved from 98 to 99, so one byte of the first 'D' record remains and the reader
    // sees it is incomplete.
    EXPECT_EQ(damaged.size(), 99u);
    EXPECT_EQ(readLog(damaged, Question::Rows, 0).result, LogOutcome::Damaged);
}

TEST(DamagedLogs, HeaderDamageBeyondTheLastRecordIsAppended) {
    GeneratorOptions o = typicalOptions(2, RideKind::Charge);
    o.durationSeconds = 5;
    const std::string clean = generate(o);
    o.damage = DamageKind::UnknownTag;
    o.damageAt = 0.9999;
    const std::string damaged = generate(o);
    // No header starts after the chosen point, so the clean log stays whole and 9 bytes follow it:
    // the marker up to and including the tag at offset 8.
    ASSERT_EQ(damaged.size(), clean.size() + 9);
    EXPECT_EQ(damaged.substr(0, clean.size()), clean);
    EXPECT_EQ(readLog(damaged, Question::Rows, 2).result, LogOutcome::Damaged);
}

// ---- Length ----------------------------------------------------------------

TEST(GeneratedLength, SizeTargetEndsWithinASecondOfIt) {
    GeneratorOptions o = typicalOptions(2, RideKind::Drive);
    o.moduleMonitors = 7;
    o.targetBytes = 60000;
    GenerationSummary summary;
    const std::string log = generate(o, &summary);
    EXPECT_GE(log.size(), 60000u);
    // 2000 bytes leave room for the records of the second in which the target is reached.
    EXPECT_LT(log.size(), 60000u + 2000u);
    EXPECT_EQ(readLog(log, Question::Rows, 2).result, LogOutcome::Ok);
}

TEST(GeneratedLength, DurationGivesFourDmcRecordsASecond) {
    GeneratorOptions o = typicalOptions(0, RideKind::Charge);
    o.durationSeconds = 12.5;  // whole seconds, rounded up
    GenerationSummary summary;
    generate(o, &summary);
    EXPECT_EQ(summary.seconds, 13u);
    // 13 seconds at the default rate of 4 give 52 'D' records, against one 'B' each second.
    EXPECT_EQ(summary.dmcRecords, 52u);
    EXPECT_EQ(summary.bmsRecords, 13u);
}

TEST(GeneratorOptions, RejectsWhatNoLogCanHold) {
    struct Case {
        const char* name;
        std::function<void(GeneratorOptions&)> spoil;
    };
    const Case cases[] = {
        {"model", [](GeneratorOptions& o) { o.model = 3; }},
        {"duration", [](GeneratorOptions& o) { o.durationSeconds = 0; }},
        {"rate", [](GeneratorOptions& o) { o.dmcRecordsPerSecond = 0; }},
        {"monitors", [](GeneratorOptions& o) { o.moduleMonitors = 8; }},
        {"vin length", [](GeneratorOptions& o) { o.vin = std::string(18, 'A'); }},
        {"vin without capabilities",
         [](GeneratorOptions& o) {
             // At 17 characters the VIN itself is allowed; the missing capabilities record is what
             // must be refused.
             o.vin = "STRVKTEST00000004";
             o.capabilitiesRecord = false;
         }},
        {"start", [](GeneratorOptions& o) { o.start = {2013, 2, 29, 0, 0, 0}; }},
        {"soc", [](GeneratorOptions& o) { o.startSoc = 101; }},
        {"damage at the end",
         [](GeneratorOptions& o) {
             // damageAt is checked only when some damage is asked for, so both are set.
             o.damage = DamageKind::Truncate;
             o.damageAt = 1.0;
         }},
    };
    for (const Case& c : cases) {
        GeneratorOptions o;
        // The untouched options must pass first, so that the error afterwards can only come from
        // what spoil changed.
        EXPECT_EQ(validateOptions(o), "");
        c.spoil(o);
        EXPECT_NE(validateOptions(o), "") << c.name;
    }
}

// ---- Realism ---------------------------------------------------------------

// The column of `title` in every data row, as numbers.
std::vector<double> column(const CsvTable& t, std::string_view title) {
    const auto& header = t.rows.at(0);
    const auto it = std::find(header.begin(), header.end(), title);
    EXPECT_NE(it, header.end()) << title;
    std::vector<double> values;
    // EXPECT_NE does not stop the function, so a missing title has to return here before the end
    // iterator is used.
    if (it == header.end()) return values;
    const auto index = static_cast<std::size_t>(it - header.begin());
    // at and stod throw on a row that is too short or a cell that does not begin with a number,
    // which fails the test.
    for (std::size_t r = 1; r < t.rows.size(); ++r) values.push_back(std::stod(t.rows[r].at(index)));
    return values;
}

CsvTable convert(const GeneratorOptions& o) {
    const std::string log = generate(o);
    // No model is set beforehand: both callers use logs with a capabilities record.
    LogState state;
    std::istringstream in(log);
    StringSink sink;
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
    writeCompleteRowHeader(csv, o.model, 0);
    CsvRowWriter rows(csv);
    EXPECT_EQ(readLogRows(state, in, {}, rows), LogOutcome::Ok);
    csvBuffered.out.finish();
    CsvTable table = readCsv(sink.data);
    EXPECT_EQ(table.error, "");
    return table;
}

TEST(GeneratedValues, ARideMovesAndDrainsTheBattery) {
    GeneratorOptions o = typicalOptions(0, RideKind::Drive);
    o.durationSeconds = 300;
    o.startSoc = 90;
    const CsvTable t = convert(o);
    const auto speed = column(t, "Speed (MPH)");
    const auto odometer = column(t, " Odometer (miles)");
    const auto soc = column(t, "Korvel Min SOC(%)");
    const auto current = column(t, "Battery Current (A)");
    ASSERT_FALSE(speed.empty());
    EXPECT_GT(*std::max_element(speed.begin(), speed.end()), 15.0);
    // Half a mile in 300 seconds is an average of 6 mph.
    EXPECT_GT(odometer.back(), odometer.front() + 0.5);
    // Row 4 is the first of second 1, as second 0 fills rows 0 to 3.
    EXPECT_LT(soc.back(), soc.at(4));  // the first rows precede the first battery record
    // Drawing from the battery counts as negative current, so the smallest value is the hardest
    // pull.
    EXPECT_LT(*std::min_element(current.begin(), current.end()), -50.0);
}

TEST(GeneratedValues, AChargeFillsTheBatteryAtRest) {
    GeneratorOptions o = typicalOptions(1, RideKind::Charge);
    o.durationSeconds = 600;
    o.startSoc = 40;
    const CsvTable t = convert(o);
    const auto speed = column(t, "Speed (MPH)");
    const auto current = column(t, "Battery Current (A)");
    const auto soc = column(t, "Korvel Min SOC(%)");
    ASSERT_FALSE(speed.empty());
    EXPECT_EQ(*std::max_element(speed.begin(), speed.end()), 0.0);
    EXPECT_GT(current.back(), 20.0);
    EXPECT_GT(soc.back(), soc.at(4) + 2.0);
}

// ---- Shipped samples ---------------------------------------------------------

TEST(SampleSet, ShippedFilesAreWhatTheGeneratorWrites) {
    const auto set = sampleSet();
    ASSERT_GE(set.size(), 6u);
    ASSERT_LE(set.size(), 8u);
    for (const SampleLog& s : set) {
        SCOPED_TRACE(s.fileName);
        EXPECT_EQ(s.fileName.size(), 12u);
        EXPECT_EQ(s.fileName[8], '.');
        const std::filesystem::path path = std::filesystem::path(STROVIK_SAMPLES_DIR) / s.fileName;
        // Binary mode keeps the bytes as they are on Windows, where text mode would alter line
        // ends.
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file.is_open()) << path;
        // The whole file is compared with a fresh run; EXPECT_TRUE on the comparison keeps the
        // bytes of both out of a failure message.
        const std::string shipped{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // A change to the generator must come with regenerated samples.
        EXPECT_TRUE(shipped == generate(s.options)) << "regenerate the samples (samples/README.md)";
        EXPECT_LT(shipped.size(), 200u * 1024u);

        // A log without capabilities is read with the model left by the
        // file before; the samples assume one of the same model.
        LogState state;
        state.logSelectedBike = s.options.model;
        StringSink sink;
        BufferedCsv csvBuffered(sink);
        CsvFile& csv = csvBuffered.csv;
        CsvRowWriter rows(csv);
        const LogStatus result = readLogRows(state, path, {}, rows);
        // A sample with planted damage must be refused, any other must read to its end.
        EXPECT_EQ(result, s.options.damage == DamageKind::None ? LogOutcome::Ok : LogOutcome::Damaged);
    }
}

}  // namespace
}  // namespace strovik::loggen
