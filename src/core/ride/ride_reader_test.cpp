// The ride of every log of a generated folder (every model and kind, a log
// that inherits its model, damaged logs and logs without rows) against the
// CSV that converting the whole folder writes for it, read back with the
// strict CSV reader: summary, fault episodes and series.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include "core/app/conversion_run.hpp"
#include "core/app/folder_scan.hpp"
#include "core/app/selection.hpp"
#include "core/columns/column_model.hpp"
#include "core/columns/time_stamp.hpp"
#include "core/csv/csv_writer.hpp"
#include "core/format/fixed_text.hpp"
#include "core/log/log_session.hpp"
#include "core/output/buffered_csv.hpp"
#include "core/ride/figure_text.hpp"
#include "core/ride/ride_book.hpp"
#include "core/ride/ride_reader.hpp"
#include "log_generator.hpp"
#include "testing/csv_numbers.hpp"
#include "testing/csv_reader.hpp"
#include "testing/fake_ui_port.hpp"
#include "testing/file_times.hpp"
#include "testing/log_builder.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::ride {
namespace {

// The faults as "Fault Description" lists them.
std::vector<std::string> texts(const std::vector<FaultName>& faults) {
    // The order of the list is kept, because the results are compared as whole vectors with names
    // that episodesFromCsv gathers in order of first appearance.
    std::vector<std::string> out;
    for (const FaultName& f : faults) out.push_back(f.text());
    return out;
}

using columns::timestampSeconds;
using testing::cellNumber;
using testing::CsvTable;
using testing::faultEntries;
using testing::readCsv;
using testing::trimmedCell;

// The recipe for one generated log. folderLogs() fills it by position, so a new field belongs at
// the end with a default, or the existing rows of that table shift their meaning.
struct GeneratedLog {
    std::string name;
    int model;
    loggen::RideKind kind;
    double seconds;
    // False leaves the record out of the log, so the scan has to find the model some other way;
    // `model` then still tells the generator what to write.
    bool capabilities = true;
    loggen::DamageKind damage = loggen::DamageKind::None;
    double damageAt = 0.5;
    int monitors = 0;
};

// The folder, in the order its modification times give the catalogue.
const std::vector<GeneratedLog>& folderLogs() {
    using loggen::DamageKind;
    using loggen::RideKind;
    // Positions matter here: the tests pick logs by index (0, 2 and 3) and expect results by file
    // name. SetUpTestSuite also derives the seed, the modification time and the VIN from the
    // position, so inserting a row in the middle changes the logs after it.
    static const std::vector<GeneratedLog> logs = {
        {"00000001.DRV", 0, RideKind::Drive, 150},
        {"00000002.CHG", 1, RideKind::Charge, 120, true, DamageKind::None, 0.5, 2},
        // No capabilities record: read with model 1, inherited from the log before.
        {"00000003.DRV", 1, RideKind::Drive, 100, false},
        {"00000004.CHG", 2, RideKind::Charge, 120, true, DamageKind::None, 0.5, 7},
        {"00000005.DRV", 2, RideKind::Drive, 160, true, DamageKind::Truncate, 0.6, 3},
        {"00000006.LOG", 0, RideKind::Drive, 120, true, DamageKind::UnknownTag, 0.4},
        {"00000007.DRV", 1, RideKind::Drive, 90, true, DamageKind::BadMarker, 0.7},
    };
    return logs;
}

// Column index by title, from a CSV's header row.
std::size_t column(const CsvTable& csv, std::string_view title) {
    // A title that is missing fails the test without ending it, and the function returns
    // header.size(). A later at() with that index throws for a row as wide as the header, rather
    // than reading a neighbouring cell.
    const auto& header = csv.rows.front();
    const auto found = std::find(header.begin(), header.end(), title);
    EXPECT_NE(found, header.end()) << title;
    return static_cast<std::size_t>(found - header.begin());
}

// A cell that is no number is reported and then counts as 0.0. The check is an EXPECT because
// gtest's ASSERT macros return without a value and so cannot stand in a function that returns one.
double number(std::string_view cell) {
    const std::optional<double> v = cellNumber(cell);
    EXPECT_TRUE(v.has_value()) << "'" << cell << "'";
    return v.value_or(0.0);
}

// Which rows of a generated log's CSV show a record of a kind, told by the
// CSV alone: the generator's battery records always carry a pack voltage,
// its fault records a +12 V reading; rows without the record show zeros.
std::vector<bool> rowsHolding(const CsvTable& csv, std::string_view title, std::string_view zero) {
    // The result is indexed like csv.rows itself: entry 0 stands for the header and stays false,
    // so callers use the same r for the row and for its flag.
    std::vector<bool> holds(csv.rows.size(), false);
    const std::size_t c = column(csv, title);
    // This compares text, not numbers, so `zero` must be spelled as the column prints it: "0" for
    // the battery voltage, but "0.00" for the +12 V reading.
    for (std::size_t r = 1; r < csv.rows.size(); ++r) holds[r] = trimmedCell(csv.rows[r].at(c)) != zero;
    return holds;
}
std::vector<bool> batteryRows(const CsvTable& csv) { return rowsHolding(csv, "Battery Voltage (V)", "0"); }
std::vector<bool> faultRows(const CsvTable& csv) { return rowsHolding(csv, "VCU +12V", "0.00"); }

// The figures worked out from the CSV alone, its clock and the rows that
// hold each record.
RideSummary summaryFromCsv(const CsvTable& csv) {
    // A second calculation of the summary that shares no builder with readRide. Figures that are
    // cells of the CSV are carried over as text, so the comparison also covers how they are
    // printed; numbers serve to pick the cell or to form sums.
    RideSummary s;
    s.rows = csv.rows.size() - 1;
    // With a header alone there is no first or last row to index, and the figures stay as a new
    // RideSummary has them.
    if (s.rows == 0) return s;
    const std::vector<bool> battery = batteryRows(csv);
    const std::vector<bool> everyRow(csv.rows.size(), true);
    auto cell = [&](std::size_t row, std::string_view title) {
        return std::string(trimmedCell(csv.rows[row].at(column(csv, title))));
    };
    // Returns the text of the winning cell. The comparison is strict, so among equal values the
    // earliest row wins; an empty `best` means that no row has been taken yet, and it is also the
    // answer when `rows` lets none through.
    auto extreme = [&](std::string_view title, bool largest, const std::vector<bool>& rows) {
        std::string best;
        double bestValue = 0.0;
        for (std::size_t r = 1; r < csv.rows.size(); ++r) {
            if (!rows[r]) continue;
            const double v = number(csv.rows[r].at(column(csv, title)));
            if (best.empty() || (largest ? v > bestValue : v < bestValue)) {
                bestValue = v;
                best = cell(r, title);
            }
        }
        return best;
    };
    const std::size_t last = csv.rows.size() - 1;
    s.start = csv.rows[1].at(1);
    s.endTime = csv.rows[last].at(1);
    // The difference of two stamps, not a count of rows: a log whose rows all fall in one second
    // lasts 0. Both stamps must be readable, as the optionals are dereferenced unchecked.
    s.durationSeconds = *timestampSeconds(s.endTime) - *timestampSeconds(s.start);
    s.distance = cell(last, "Trip Miles");
    s.topSpeed = extreme("Speed (MPH)", true, everyRow);
    s.maxMotorTemp = extreme("Motor Temperature (C)", true, everyRow);
    s.maxControllerTemp = extreme("Motor Controller Temperature (C)", true, everyRow);
    // The battery figures look at battery rows alone. In the minimum below, a zero printed before
    // the first battery record would otherwise beat any real cell voltage.
    s.maxBatteryTemp = extreme("Battery Max. Temperature (C)", true, battery);
    s.minCell = extreme("Low Cell Volts", false, battery);
    s.maxImbalance = extreme("Cell Imbalance (mV)", true, battery);
    // The search starts after the header's entry. If it finds nothing, the log had no battery
    // record, and the charge and cell figures at both ends stay empty instead of showing zeros.
    const auto first = std::find(battery.begin() + 1, battery.end(), true);
    if (first != battery.end()) {
        s.socStart = cell(static_cast<std::size_t>(first - battery.begin()), "Korvel Min SOC(%)");
        s.socEnd = cell(last, "Korvel Min SOC(%)");
        s.endImbalance = cell(last, "Cell Imbalance (mV)");
        s.minCellAtEnd = cell(last, "Low Cell Volts");
    }
    // Per second: its rows, and the sums and counts of the battery rows.
    struct Second {
        // Three separate counts, because the means have different divisors: speed is divided by
        // all the rows of the second, power and current by its battery rows, and `moving` gives
        // the weight of the second in the average speed.
        int rows = 0, batteryRows = 0, moving = 0;
        double powerGiven = 0.0, powerTaken = 0.0, current = 0.0, movingSpeed = 0.0;
    };
    // Rows are pooled by their stamp, so a second weighs the same in the energy sums whether it
    // holds one battery row or twenty.
    std::map<std::int64_t, Second> seconds;
    for (std::size_t r = 1; r < csv.rows.size(); ++r) {
        Second& sec = seconds[*timestampSeconds(csv.rows[r].at(1))];
        ++sec.rows;
        const double mph = number(csv.rows[r].at(column(csv, "Speed (MPH)")));
        // A standing row adds nothing to the speed, yet it has already been counted in `rows`,
        // which lowers the weight of its second below.
        if (mph > 0.0) {
            ++sec.moving;
            sec.movingSpeed += mph;
        }
        // This comes after the speed sums on purpose: a row without a battery record still has a
        // speed, but its printed zeros would pull down the means of power and current.
        if (!battery[r]) continue;
        ++sec.batteryRows;
        // Each row's power split by its own sign.
        const double power = number(csv.rows[r].at(column(csv, "Battery Power (kW)")));
        (power > 0.0 ? sec.powerGiven : sec.powerTaken) += std::abs(power);
        // The current keeps its sign, unlike the power above. Within one second +6 A and -2 A
        // average to +2 A, whereas the two directions of power are summed apart.
        sec.current += number(csv.rows[r].at(column(csv, "Battery Current (A)")));
    }
    double used = 0.0, taken = 0.0, ah = 0.0, speedSum = 0.0, speedWeight = 0.0;
    int charging = 0;
    for (const auto& [second, sec] : seconds) {
        // A worked second: ten rows, five of them moving at 20 MPH. It adds 100 / 10 = 10 to
        // speedSum and 5 / 10 = 0.5 to speedWeight, and 10 / 0.5 gives back 20. Standing time thus
        // shortens the weight without lowering the average.
        speedSum += sec.movingSpeed / sec.rows;
        speedWeight += static_cast<double>(sec.moving) / sec.rows;
        // A second without battery rows has counted for the speed by now; going on would divide by
        // zero.
        if (sec.batteryRows == 0) continue;
        const double amps = sec.current / sec.batteryRows;
        // The mean power of one second in kW, divided by 3600, is energy in kWh. Four battery rows
        // with 36 kW given in total make a mean of 9 kW, so this second adds 0.0025 kWh.
        used += sec.powerGiven / sec.batteryRows / 3600.0;
        taken += sec.powerTaken / sec.batteryRows / 3600.0;
        // A second counts as charging when its mean current is positive. At 7.2 A it adds 0.002 Ah
        // and one second of charge time; a second whose mean is zero or negative adds neither.
        if (amps > 0.0) {
            ah += amps / 3600.0;
            ++charging;
        }
    }
    // Without any battery record these texts stay empty, which differs from a measured "0.000".
    if (first != battery.end()) {
        s.energy = fixedText(used, 3);
        // The same sum serves both figures: the size of all negative battery power. Which of them
        // is shown for a log is decided by its kind, in figuresOf, not here.
        s.regen = s.energyCharged = fixedText(taken, 3);
        s.chargeAh = fixedText(ah, 2);
        s.chargeSeconds = std::to_string(charging);
    }
    // A log that never moved has weight 0; its average speed stays empty rather than becoming 0 /
    // 0.
    if (speedWeight > 0.0) s.averageSpeed = fixedText(speedSum / speedWeight, 1);
    return s;
}

// Episodes as "entry|first time|last time|first row|last row", from the CSV.
std::vector<std::string> episodesFromCsv(const CsvTable& csv, std::vector<std::string>& faults) {
    // Walks the rows once and keeps the episodes still running in `open`. `faults` is an output:
    // each new entry is appended on first sight, giving the order that the builder's fault list is
    // checked against.
    std::vector<std::string> episodes;
    // The index points into `parts`, which is turned into `episodes` one for one at the end, so it
    // holds for both.
    std::map<std::string, std::size_t> open;  // entry -> index in episodes
    std::map<std::string, std::pair<std::string, std::uint64_t>> firsts;
    const std::size_t description = column(csv, "Fault Description");
    const std::vector<bool> faultRecord = faultRows(csv);
    std::vector<std::string> previous;
    std::vector<std::array<std::string, 5>> parts;
    for (std::size_t r = 1; r < csv.rows.size(); ++r) {
        std::vector<std::string> shown;
        std::string_view text = csv.rows[r].at(description);
        // Splits the cell at " | ". For "A | B" the bar is found at 1, "A" is taken and the text
        // goes on from 1 + 3 = 4, which is "B"; then no bar is left and the loop ends. An empty
        // cell gives no entries.
        while (!text.empty()) {
            const std::size_t bar = text.find(" | ");
            shown.emplace_back(text.substr(0, bar));
            text = bar == std::string_view::npos ? std::string_view{} : text.substr(bar + 3);
        }
        for (const std::string& e : shown) {
            if (std::find(faults.begin(), faults.end(), e) == faults.end()) faults.push_back(e);
            // An entry that is not open starts a new episode, even if it had one before. Shown in
            // data rows 4 and 5, absent from a fault record in row 6 and back in row 7, it gives
            // two episodes, 4 to 5 and 7 to 7.
            if (open.count(e) == 0) {
                open[e] = parts.size();
                // Row numbers count data rows from zero, so the header is taken off: csv.rows[1]
                // is row 0. The last time and row start equal to the first and are moved on while
                // the entry keeps showing.
                parts.push_back({e, csv.rows[r][1], csv.rows[r][1], std::to_string(r - 1), std::to_string(r - 1)});
            } else {
                parts[open[e]][2] = csv.rows[r][1];
                parts[open[e]][4] = std::to_string(r - 1);
            }
        }
        // A row without a fault record ends no episode.
        for (auto it = open.begin(); faultRecord[r] && it != open.end();)
            it = std::find(shown.begin(), shown.end(), it->first) == shown.end() ? open.erase(it) : std::next(it);
    }
    // Episodes come out in order of their first row, and within one row in the order of the cell.
    // The test builds the same strings from the reader's list, so both the content and the order
    // must agree.
    for (const auto& p : parts) episodes.push_back(p[0] + "|" + p[1] + "|" + p[2] + "|" + p[3] + "|" + p[4]);
    return episodes;
}

// Read in binary, so that the line ends reach the CSV reader as the bytes that were written.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Generating, scanning and converting the folder is done once for the suite, and the tests share
// the result. Entry i of state().fileNameList and csvs()[i] are the same log; both are handed out
// by mutable reference, so a test that changed them would disturb the ones after it.
class GeneratedFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<testing::TempFolder>();
        // One counter drives three things: the modification time, the seed and the choice of which
        // logs get a VIN. It moves on when place() is called, so the options of a log are set with
        // the value from before its own call.
        int minute = 0;
        auto place = [&](const std::string& name) {
            // A minute apart, from 10:00 for the first log to 10:08 for the ninth. These times
            // give the catalogue its order, and that order decides which log 00000003.DRV inherits
            // its model from.
            testing::setModificationTime(logs() / name, {2014, 7, 1, 10, minute++, 0});
        };
        std::filesystem::create_directories(logs());
        for (const GeneratedLog& g : folderLogs()) {
            loggen::GeneratorOptions o = loggen::typicalOptions(g.model, g.kind);
            o.durationSeconds = g.seconds;
            o.capabilitiesRecord = g.capabilities;
            o.damage = g.damage;
            o.damageAt = g.damageAt;
            o.moduleMonitors = g.monitors;
            // Fixed seeds, 40 for the first log up to 46 for the seventh, keep the logs different
            // from each other but the same on each run.
            o.seed = 40 + static_cast<std::uint64_t>(minute);
            // Odd values are 1, 3 and 5, so the second, fourth and sixth logs get a VIN, ending in
            // 101, 103 and 105. BookLinesEqualTheFiguresOfEachLogsCsv counts on exactly three.
            if (minute % 2 == 1) o.vin = "1ZVBOOK0000000" + std::to_string(100 + minute);  // some with a VIN
            std::ofstream out(logs() / g.name, std::ios::binary);
            loggen::generateLog(o, out);
            // Closed before place() sets the time, as writing out the remaining bytes afterwards
            // would move the modification time again.
            out.close();
            place(g.name);
        }
        // Without rows: a preamble alone, and a log cut inside its preamble.
        testing::LogBuilder().capabilities(0, 0, 0).firmware(0).writeTo(logs() / "00000008.DRV");
        // These two logs carry on the same clock and so land at the end of the catalogue. They are
        // not in folderLogs(), hence the + 2 in the check of the scan below.
        place("00000008.DRV");
        testing::LogBuilder().capabilities(0, 0, 0).firmware(0).truncate(5).writeTo(logs() / "00000009.CHG");
        place("00000009.CHG");

        testing::FakeUiPort port;
        // Fills the shared state(). The ASSERTs in this function leave the setup at the first
        // failure, since everything after it indexes the catalogue and the output files in step.
        ASSERT_EQ(scanLogFolder(state(), logs(), port), ScanOutcome::Scanned);
        ASSERT_EQ(state().fileNameList.size(), folderLogs().size() + 2);
        // What the rides are checked against: the whole folder converted.
        AppState converted = state();
        // The selection is made on a copy, so that state() remains what the scan alone produced.
        selectAll(converted);
        port.folderAnswers.push_back(folder_->path() / "csv");
        std::filesystem::create_directories(folder_->path() / "csv");
        // One job, and the output files are read back in the order the run lists them: csvs() is
        // matched with the catalogue by position alone.
        ConversionOptions oneAtATime;
        oneAtATime.jobs = 1;
        const RunResult run = processFiles(converted, port, false, oneAtATime, port.newRun());
        // Damaged logs and logs without rows must give a CSV too. One file fewer would pair each
        // later log with the wrong table.
        ASSERT_EQ(run.outputFiles.size(), state().fileNameList.size());
        for (const std::string& name : run.outputFiles)
            csvs().push_back(readCsv(readFile(folder_->path() / "csv" / name)));
    }
    // Lets go of the folder while the process still runs. The tables and the catalogue live in
    // function statics and stay until it ends.
    static void TearDownTestSuite() { folder_.reset(); }

    static std::filesystem::path logs() { return folder_->path() / "logs"; }
    static AppState& state() {
        static AppState s;
        return s;
    }
    static std::vector<CsvTable>& csvs() {
        static std::vector<CsvTable> c;
        return c;
    }

    // Null before the setup and after the teardown, so logs(), which dereferences it, can be
    // called only in between.
    static std::unique_ptr<testing::TempFolder> folder_;
};

std::unique_ptr<testing::TempFolder> GeneratedFolder::folder_;

// Reads each log three times: with one title and all figures, with five titles and the heading's
// figures, and by readSeries alone. The first is checked against the CSV and the others against
// each other, which covers both ways readRide can divide its titles.
TEST_F(GeneratedFolder, SummaryAndEpisodesEqualTheFiguresOfTheCsv) {
    for (std::size_t i = 0; i < state().fileNameList.size(); ++i) {
        const CsvTable& csv = csvs()[i];
        ASSERT_EQ(csv.error, "");
        const RideLog log = rideLogOf(state(), i);
        SCOPED_TRACE(log.fileName + " read with model " + std::to_string(log.read.model));
        // With one title the split is 1 / 5 = 0, so where there are two cores the reader of the
        // summary takes no series and the second reader takes the speed.
        const RideData ride = readRide(log.read, {"Speed (MPH)"});

        RideSummary expected = summaryFromCsv(csv);
        std::vector<std::string> faults;
        const std::vector<std::string> expectedEpisodes = episodesFromCsv(csv, faults);
        const RideSummary& got = ride.summary;
        EXPECT_EQ(got.rows, expected.rows);
        EXPECT_EQ(got.start, expected.start);
        EXPECT_EQ(got.endTime, expected.endTime);
        EXPECT_EQ(got.durationSeconds, expected.durationSeconds);
        EXPECT_EQ(got.distance, expected.distance);
        EXPECT_EQ(got.topSpeed, expected.topSpeed);
        EXPECT_EQ(got.energy, expected.energy);
        // Regen and charge figures are compared for both kinds of log: readRide works them all
        // out, and it is figuresOf that later drops those that do not suit the kind.
        EXPECT_EQ(got.regen, expected.regen);
        EXPECT_EQ(got.energyCharged, expected.energyCharged);
        EXPECT_EQ(got.chargeAh, expected.chargeAh);
        EXPECT_EQ(got.chargeSeconds, expected.chargeSeconds);
        EXPECT_EQ(got.averageSpeed, expected.averageSpeed);
        EXPECT_EQ(got.socStart, expected.socStart);
        EXPECT_EQ(got.socEnd, expected.socEnd);
        EXPECT_EQ(got.maxBatteryTemp, expected.maxBatteryTemp);
        EXPECT_EQ(got.maxMotorTemp, expected.maxMotorTemp);
        EXPECT_EQ(got.maxControllerTemp, expected.maxControllerTemp);
        EXPECT_EQ(got.minCell, expected.minCell);
        EXPECT_EQ(got.maxImbalance, expected.maxImbalance);
        EXPECT_EQ(got.endImbalance, expected.endImbalance);
        EXPECT_EQ(got.minCellAtEnd, expected.minCellAtEnd);
        // No state of charge, cell or temperature from the zeros before the
        // first battery record.
        if (got.rows > 0) {
            // Checked apart from the comparison above, so that an error shared by both
            // calculations, such as counting the zeros of early rows, would still show.
            EXPECT_NE(got.socStart, "0");
            EXPECT_NE(got.minCell, "0.000");
        }
        EXPECT_EQ(texts(got.faults), faults);

        std::vector<std::string> episodes;
        for (const FaultEpisode& e : ride.episodes.episodes)
            episodes.push_back(ride.episodes.faults[e.fault].text() + "|" + e.firstTimestamp + "|" + e.lastTimestamp +
                               "|" + std::to_string(e.firstRow) + "|" + std::to_string(e.lastRow));
        EXPECT_EQ(episodes, expectedEpisodes);

        // A picture's heading needs fewer figures; its series come in the
        // order asked for, whichever of the two passes read them.
        const std::vector<std::string> titles = {"Speed (MPH)", "Motor RPM", "Trip Miles", "Battery Power (kW)",
                                                 "Low Cell Volts"};
        // With five titles the split is 5 / 5 = 1: where there are two cores, "Speed (MPH)" is
        // read along with the summary and the other four by the second reader. Both lists are then
        // joined, mine first, which restores the order asked for.
        const RideData heading = readRide(log.read, titles, SummaryFigures::Heading);
        const RideSummary& h = heading.summary;
        EXPECT_EQ(std::tie(h.rows, h.start, h.endTime, h.distance, h.topSpeed, h.energy, h.faults),
                  std::tie(got.rows, got.start, got.endTime, got.distance, got.topSpeed, got.energy, got.faults));
        // The joined text is empty only if all five figures are, so one comparison checks that
        // none was filled in.
        EXPECT_EQ(h.maxBatteryTemp + h.maxMotorTemp + h.maxControllerTemp + h.minCell + h.maxImbalance, "");
        ASSERT_EQ(heading.series.size(), titles.size());
        for (std::size_t t = 0; t < titles.size(); ++t) EXPECT_EQ(heading.series[t].title, titles[t]);
        // The speed comes first in both rides, but with two cores it was read by different
        // readers: by the second one above, by the summary's own here. The buckets must not depend
        // on which.
        ASSERT_EQ(heading.series[0].buckets.size(), ride.series[0].buckets.size());
        for (std::size_t b = 0; b < ride.series[0].buckets.size(); ++b) {
            const Bucket& x = heading.series[0].buckets[b];
            const Bucket& y = ride.series[0].buckets[b];
            EXPECT_EQ(std::tie(x.firstTime, x.lastTime, x.min, x.max, x.rows),
                      std::tie(y.firstTime, y.lastTime, y.min, y.max, y.rows));
        }
        // Every series as one builder alone makes it, whichever reader
        // took it.
        const std::vector<Series> alone = readSeries(log.read, titles);
        ASSERT_EQ(alone.size(), heading.series.size());
        for (std::size_t t = 0; t < titles.size(); ++t) {
            const Series& x = heading.series[t];
            const Series& y = alone[t];
            EXPECT_EQ(std::tie(x.found, x.decimals), std::tie(y.found, y.decimals)) << titles[t];
            ASSERT_EQ(x.buckets.size(), y.buckets.size()) << titles[t];
            for (std::size_t b = 0; b < x.buckets.size(); ++b)
                EXPECT_EQ(std::tie(x.buckets[b].firstTime, x.buckets[b].lastTime, x.buckets[b].min, x.buckets[b].max,
                                   x.buckets[b].rows, x.buckets[b].afterGap),
                          std::tie(y.buckets[b].firstTime, y.buckets[b].lastTime, y.buckets[b].min, y.buckets[b].max,
                                   y.buckets[b].rows, y.buckets[b].afterGap))
                    << titles[t] << " bucket " << b;
            // Only the presence of exact rows is compared, not the points themselves;
            // AWindowGivesItsExactRowsAsTheCsvPrintsThem checks those against the CSV.
            EXPECT_EQ(x.exact.has_value(), y.exact.has_value()) << titles[t];
        }
    }
}

TEST_F(GeneratedFolder, DamageAndMissingRowsAreSaidAndLeaveFiguresEmpty) {
    std::map<std::string, LogOutcome> ends;
    for (std::size_t i = 0; i < state().fileNameList.size(); ++i) {
        const RideLog log = rideLogOf(state(), i);
        // Without titles readRide takes its single pass on this thread, however many cores there
        // are, so this test also covers that branch.
        const RideData ride = readRide(log.read, {});
        ends[log.fileName] = ride.summary.end;
        if (ride.summary.rows == 0) {
            for (const auto& [label, text] : summaryFigures(ride.summary)) {
                // These two labels may carry text without a row having been read; any other figure
                // would be made up.
                if (label == "Rows" || label == "Log") continue;
                EXPECT_EQ(text, "") << log.fileName << " " << label;
            }
        } else {
            // Damaged logs reach this check as well: what was read of them still counts, and the
            // damage shows in `end` alone.
            EXPECT_GT(ride.summary.rows, 100u) << log.fileName;
            EXPECT_FALSE(ride.summary.faults.empty()) << log.fileName;  // every generated log has faults
        }
    }
    EXPECT_EQ(ends["00000001.DRV"], LogOutcome::Ok);
    EXPECT_EQ(ends["00000003.DRV"], LogOutcome::Ok);
    EXPECT_EQ(ends["00000005.DRV"], LogOutcome::Damaged);
    EXPECT_EQ(ends["00000006.LOG"], LogOutcome::Damaged);
    EXPECT_EQ(ends["00000007.DRV"], LogOutcome::Damaged);
    // Having no rows is not damage by itself. A log that ends cleanly after its preamble is Ok,
    // while the next one, cut inside the preamble, is Damaged.
    EXPECT_EQ(ends["00000008.DRV"], LogOutcome::Ok);
    EXPECT_EQ(ends["00000009.CHG"], LogOutcome::Damaged);
    RideSummary damaged;
    damaged.end = LogOutcome::Damaged;
    EXPECT_EQ(summaryFigures(damaged).front().first, "Log");
}

TEST_F(GeneratedFolder, InheritedModelIsTheOneTheConversionUsed) {
    // 00000003.DRV has no capabilities record; its CSV header is model 1's (96 titles).
    EXPECT_EQ(rideLogOf(state(), 2).read.model, 1);
    // 96 + 25 * 2 = 146 titles in the header that the conversion wrote. Together with the check
    // above this shows that the ride view and the conversion settled on the same model.
    EXPECT_EQ(csvs()[2].rows.front().size(), 96u + 25u * 2u);
}

// Time of each CSV row by the same clock the series use.
std::vector<double> rowSeconds(const CsvTable& csv) {
    // The clock carries state from row to row, so it has to see the rows in order from the first,
    // and each CSV needs a clock of its own. The time of csv.rows[r] ends up in times[r - 1].
    RowClock clock;
    std::vector<double> times;
    for (std::size_t r = 1; r < csv.rows.size(); ++r) times.push_back(clock.next(timestampSeconds(csv.rows[r][1])));
    return times;
}

TEST_F(GeneratedFolder, BucketsAreBoundedAndHoldTheTrueExtremesOfTheirRows) {
    for (std::size_t i : {0u, 3u}) {
        const CsvTable& csv = csvs()[i];
        const RideLog log = rideLogOf(state(), i);
        const std::vector<std::string> titles = {"Speed (MPH)", "Battery Current (A)", "Module 7 Cell 4 Voltage (V)",
                                                 "M3 Heater Voltage (V)"};
        SeriesOptions options(titles);
        // Limits far below the length of these logs, so that rows must be gathered into at most 16
        // buckets and the exact rows given up.
        options.maxBuckets = 16;
        options.exactRows = 50;
        SeriesBuilder builder(std::move(options));
        RideConsumer* consumers[] = {&builder};
        readRideRows(log.read, consumers);
        const std::vector<double> times = rowSeconds(csv);
        for (const Series& s : builder.result()) {
            SCOPED_TRACE(log.fileName + " " + s.title);
            // The titles need not exist in both logs. A title missing from the header must be
            // reported as not found, and its series is then skipped.
            const bool inCsv = std::find(csv.rows[0].begin(), csv.rows[0].end(), s.title) != csv.rows[0].end();
            EXPECT_EQ(s.found, inCsv);
            if (!s.found) continue;
            EXPECT_LE(s.buckets.size(), 16u);
            EXPECT_FALSE(s.exact.has_value());  // far more than 50 rows
            const std::size_t c = column(csv, s.title);
            // A battery column has no value before the first battery record;
            // a monitor's cells are empty before its first report.
            const std::vector<bool> battery = batteryRows(csv);
            const bool batteryColumn = s.title.starts_with("Battery") || s.title.starts_with("Module");
            // Gives the value the series should have used for CSV row r, or nothing. The two
            // sources of "nothing" are a battery column in a row without a battery record and a
            // cell that holds no number.
            auto valueAt = [&](std::size_t r) {
                return batteryColumn && !battery[r] ? std::nullopt : cellNumber(csv.rows[r][c]);
            };
            std::uint64_t covered = 0;
            for (const Bucket& b : s.buckets) {
                // Starting values beyond any reading. A bucket without a single valued row would
                // keep them and fail the comparison, so empty buckets do not pass unseen.
                double lo = 1e300, hi = -1e300;
                std::uint32_t rows = 0;
                for (std::size_t r = 1; r < csv.rows.size(); ++r) {
                    // Both ends belong to the bucket. If two buckets overlapped, the rows they
                    // share would be counted twice in `covered`.
                    if (times[r - 1] < b.firstTime || times[r - 1] > b.lastTime) continue;
                    const auto v = valueAt(r);
                    if (!v) continue;
                    lo = std::min(lo, *v);
                    hi = std::max(hi, *v);
                    ++rows;
                }
                EXPECT_EQ(b.min, lo);
                EXPECT_EQ(b.max, hi);
                EXPECT_EQ(b.rows, rows);
                covered += rows;
                EXPECT_EQ(fixedText(b.max, s.decimals).size() > 0, true);
            }
            // Counts the valued rows without looking at buckets. A row in no bucket makes
            // `covered` too small and a row in two makes it too large, so equality means that the
            // buckets divide the rows between them.
            std::uint64_t valued = 0;
            for (std::size_t r = 1; r < csv.rows.size(); ++r) valued += valueAt(r).has_value();
            EXPECT_EQ(covered, valued);
            EXPECT_GT(valued, 0u);
        }
        // The bound for four titles is 4 * 16 = 64 buckets and 4 * 50 = 200 exact points, whatever
        // the length of the log.
        EXPECT_LE(builder.memoryBound(), titles.size() * (16 * sizeof(Bucket) + 50 * sizeof(SeriesPoint)));
    }
}

TEST_F(GeneratedFolder, AWindowGivesItsExactRowsAsTheCsvPrintsThem) {
    const CsvTable& csv = csvs()[0];
    const RideLog log = rideLogOf(state(), 0);
    const std::vector<double> times = rowSeconds(csv);
    // The window is set from the first row's time, since the clock does not start at zero. It
    // spans 15 seconds in the middle of a 150 second log, so there are rows on both sides that
    // must be left out.
    const double from = times.front() + 30, to = times.front() + 45;
    const std::vector<Series> series = readWindow(log.read, {"Speed (MPH)", "Motor Power (I*V in kW)"}, from, to);
    ASSERT_EQ(series.size(), 2u);
    for (const Series& s : series) {
        ASSERT_TRUE(s.exact.has_value()) << s.title;
        const std::size_t c = column(csv, s.title);
        std::vector<std::string> expected, got;
        for (std::size_t r = 1; r < csv.rows.size(); ++r)
            if (times[r - 1] >= from && times[r - 1] <= to) expected.emplace_back(trimmedCell(csv.rows[r][c]));
        // The points are printed with the decimals of their series, so the comparison is between
        // texts and proves that neither digits nor rows were lost.
        for (const SeriesPoint& p : *s.exact) got.push_back(fixedText(p.value, s.decimals));
        EXPECT_EQ(got, expected) << s.title;
        // Makes sure that the equality above was not between two nearly empty lists.
        EXPECT_GT(got.size(), 40u);
        // The rows of one second are spread over it, in order.
        EXPECT_TRUE(std::is_sorted(s.exact->begin(), s.exact->end(),
                                   [](const SeriesPoint& a, const SeriesPoint& b) { return a.time < b.time; }));
    }
}

TEST(FaultEpisodeCap, ALongLogKeepsFewEpisodesThatStillCoverEveryFaultRow) {
    loggen::GeneratorOptions o = loggen::typicalOptions(0, loggen::RideKind::Drive);
    // Long enough to give more than the 32 episodes allowed below; the ASSERT on `uncapped` stops
    // the test if a change in the generator makes that untrue.
    o.durationSeconds = 1500;
    o.seed = 9;
    testing::TempFolder folder;
    {
        // The stream lives in a block of its own, so the file is complete on disk before it is
        // read.
        std::ofstream out(folder / "00000001.DRV", std::ios::binary);
        loggen::generateLog(o, out);
    }
    StringSink sink;
    {
        BufferedCsv csvBuffered(sink);
        CsvFile& csv = csvBuffered.csv;
        // The same two zeros are given to readRideRows further down; the CSV and the builder must
        // read the log alike for their rows to match.
        writeCompleteRowHeader(csv, 0, 0);
        LogState state;
        CsvRowWriter rows(csv);
        ASSERT_TRUE(readLogRows(state, folder / "00000001.DRV", {}, rows).isOk());
        // The buffer has to be finished before sink.data is read, or the last rows could be
        // missing from it.
        ASSERT_TRUE(csvBuffered.out.finish());
    }
    const CsvTable csv = readCsv(sink.data);
    std::vector<std::string> faults;
    // episodesFromCsv knows no limit, so this is the number of episodes before any merging; the
    // call also fills `faults` for the check of the names.
    const std::size_t uncapped = episodesFromCsv(csv, faults).size();

    FaultEpisodeBuilder capped(32);
    RideConsumer* consumers[] = {&capped};
    ASSERT_EQ(readRideRows({folder / "00000001.DRV", 0, 0}, consumers), LogOutcome::Ok);
    const FaultEpisodeList& list = capped.result();
    ASSERT_GT(uncapped, 32u);
    EXPECT_LE(list.episodes.size(), 32u);
    // A value above zero shows that the limit was kept by joining episodes. The names are checked
    // next, as merging must not lose a fault.
    EXPECT_GT(list.mergedWithin, 0);
    EXPECT_EQ(texts(list.faults), faults);
    // Every row that shows a fault lies in one of that fault's episodes, and
    // a fault's episodes are apart by more than the merging gap.
    const std::size_t description = column(csv, "Fault Description");
    for (std::size_t r = 1; r < csv.rows.size(); ++r) {
        for (std::string_view entry : faultEntries(csv.rows[r][description])) {
            const std::vector<std::string> names = texts(list.faults);
            // The episodes name their fault by its index in list.faults. An entry missing from
            // that list gets names.size(), which matches no episode, and so fails as uncovered.
            const std::size_t f = static_cast<std::size_t>(std::find(names.begin(), names.end(), entry) -
                                                           names.begin());
            const bool covered = std::any_of(list.episodes.begin(), list.episodes.end(), [&](const FaultEpisode& e) {
                // Episodes count data rows from zero, so CSV row r is row r - 1 here, and both
                // ends are included.
                return e.fault == f && e.firstRow <= r - 1 && r - 1 <= e.lastRow;
            });
            ASSERT_TRUE(covered) << "row " << r << " " << entry;
        }
    }
    for (std::size_t i = 0; i < list.episodes.size(); ++i)
        for (std::size_t j = i + 1; j < list.episodes.size(); ++j) {
            const FaultEpisode& a = list.episodes[i];
            const FaultEpisode& b = list.episodes[j];
            if (a.fault != b.fault) continue;
            // The gap must be strictly larger. If mergedWithin were 10 and one episode ended at
            // second 100, the next of the same fault could start at 111 but not at 110. The
            // subtraction takes b as the later one, which relies on the list being in order of
            // time.
            EXPECT_GT(*timestampSeconds(b.firstTimestamp) - *timestampSeconds(a.lastTimestamp), list.mergedWithin);
        }
}

TEST(FigureText, NumbersAndDurations) {
    // The sign of a negative zero is kept, and halves go to the even digit: 2.5 and 12.25 are
    // exact in binary, so these are true ties and give "2" and "12.2".
    EXPECT_EQ(fixedText(-0.0, 2), "-0.00");
    EXPECT_EQ(fixedText(2.5, 0), "2");
    EXPECT_EQ(fixedText(12.25, 1), "12.2");
    // 3725 is 1 * 3600 + 2 * 60 + 5. For a negative duration the sign goes in front of the whole
    // text and the parts are those of its size.
    EXPECT_EQ(durationText(3725), "1:02:05");
    EXPECT_EQ(durationText(-61), "-0:01:01");
}

// The ride book of a scanned folder as one CSV text, read `jobs` logs at once.
std::string bookOf(const AppState& state, unsigned jobs) {
    const std::vector<BookLog> logs = planBook(state);
    // Sized before the reading starts. With several jobs the summaries can arrive in any order,
    // and each call writes the slot of its own log, so the lines are put together in the order of
    // the plan without a lock.
    std::vector<std::string> lines(logs.size());
    readSummaries(logs, jobs, nullptr, [&](std::size_t i, RideSummary&& s) { lines[i] = bookLine(logs[i], s); });
    std::string text = bookHeaderLine();
    for (const std::string& line : lines) text += line;
    return text;
}

// The model a CSV was written for, told by its header alone: only model 2
// has charger columns, model 1 has two battery modules and model 0 six.
std::string modelOfHeader(const CsvTable& csv) {
    // Works from the CSV's header and not from the catalogue, so the model column of the book is
    // checked against what the conversion really wrote.
    const auto& header = csv.rows.front();
    auto has = [&](std::string_view title) { return std::find(header.begin(), header.end(), title) != header.end(); };
    if (has("AIM LCD Speed")) return "2";
    return has("Module 6 SOC(%)") ? "0" : "1";
}

TEST_F(GeneratedFolder, BookLinesEqualTheFiguresOfEachLogsCsv) {
    const std::string text = bookOf(state(), 1);
    const CsvTable book = readCsv(text);
    ASSERT_EQ(book.error, "");
    ASSERT_EQ(book.rows.size(), state().fileNameList.size() + 1);
    // The titles and their order are fixed here in full, and `expected` below lists its values in
    // the same order. A new column needs an entry in both.
    EXPECT_EQ(book.rows[0], (std::vector<std::string>{"File",
                                                      "Kind",
                                                      "Start",
                                                      "End",
                                                      "Duration (s)",
                                                      "Rows",
                                                      "Distance (mi)",
                                                      "Top Speed (MPH)",
                                                      "Average Speed (MPH)",
                                                      "Energy Used (kWh)",
                                                      "Regen (kWh)",
                                                      "Efficiency (Wh/mi)",
                                                      "Energy Charged (kWh)",
                                                      "Charge (Ah)",
                                                      "Charge Time (s)",
                                                      "Peak Charge Power (kW)",
                                                      "SOC Start (%)",
                                                      "SOC End (%)",
                                                      "Capacity Estimate (Ah)",
                                                      "Max Battery Temp (C)",
                                                      "Max Motor Temp (C)",
                                                      "Max Controller Temp (C)",
                                                      "Max Charger Temp (C)",
                                                      "Min Cell (V)",
                                                      "Max Imbalance (mV)",
                                                      "Min Cell at End (V)",
                                                      "End Imbalance (mV)",
                                                      "Faults",
                                                      "VIN",
                                                      "Model",
                                                      "Result"}));
    // Every line ends in CR LF, the header's included.
    std::size_t lineEnds = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        // An ASSERT, because the next line looks at the character before this one.
        ASSERT_GT(at, 0u);
        EXPECT_EQ(text[at - 1], '\r');
        ++lineEnds;
    }
    // As many line ends as rows read back: the last line has its own, and there is no blank line
    // in between.
    EXPECT_EQ(lineEnds, book.rows.size());

    // Written out by hand instead of taken from the reader, so the words for the outcomes are
    // checked as well. Looked up with at(), a log without an entry throws.
    const std::map<std::string, std::string> results = {
        {"00000001.DRV", "ok"},      {"00000002.CHG", "ok"},      {"00000003.DRV", "ok"},
        {"00000004.CHG", "ok"},      {"00000005.DRV", "damaged"}, {"00000006.LOG", "damaged"},
        {"00000007.DRV", "damaged"}, {"00000008.DRV", "ok"},      {"00000009.CHG", "damaged"}};
    int vins = 0;
    for (std::size_t i = 0; i < state().fileNameList.size(); ++i) {
        const LogFileEntry& entry = state().fileNameList[i];
        SCOPED_TRACE(entry.fileName);
        const CsvTable& csv = csvs()[i];
        // The figures of the ride view (checked against the CSV above), of
        // the log's kind only.
        const RideLog log = rideLogOf(state(), i);
        // readRide fills the figures of both kinds; figuresOf reduces them to those of this one,
        // which is what a book line shows.
        const RideSummary s = figuresOf(readRide(log.read, {}).summary, log.kind);
        std::string joined;
        // Joined with " | " as in the CSV's "Fault Description", with nothing in front of the
        // first name.
        for (const FaultName& f : s.faults) joined += (joined.empty() ? "" : " | ") + f.text();
        const bool rows = s.rows > 0;
        // The conversion wrote no VIN of its own: a row shows the log's.
        const std::string vin = rows ? csv.rows[1].at(column(csv, "Vin Number")) : "";
        // The duration is dereferenced only when there are rows, since a log without rows has
        // none.
        const std::vector<std::string> expected = {entry.fileName,
                                                   entry.label().substr(0, 3),
                                                   s.start,
                                                   s.endTime,
                                                   rows ? std::to_string(*s.durationSeconds) : "",
                                                   std::to_string(s.rows),
                                                   s.distance,
                                                   s.topSpeed,
                                                   s.averageSpeed,
                                                   s.energy,
                                                   s.regen,
                                                   s.efficiency,
                                                   s.energyCharged,
                                                   s.chargeAh,
                                                   s.chargeSeconds,
                                                   s.peakChargePower,
                                                   s.socStart,
                                                   s.socEnd,
                                                   s.capacityEstimate,
                                                   s.maxBatteryTemp,
                                                   s.maxMotorTemp,
                                                   s.maxControllerTemp,
                                                   s.maxChargerTemp,
                                                   s.minCell,
                                                   s.maxImbalance,
                                                   s.minCellAtEnd,
                                                   s.endImbalance,
                                                   joined,
                                                   vin,
                                                   modelOfHeader(csv),
                                                   results.at(entry.fileName)};
        // A ride has no charge figures and a charge no distance.
        if (rows) {
            // Guards against a comparison of empty with empty: the energy that suits the kind must
            // be there, and a figure of the other kind must not.
            EXPECT_NE(log.kind == RideKind::Ride ? s.energy : s.energyCharged, "");
            EXPECT_EQ(log.kind == RideKind::Ride ? s.chargeAh : s.distance, "");
        }
        EXPECT_EQ(book.rows[i + 1], expected);
        vins += !vin.empty();
    }
    // The three logs that the setup gave a VIN, all of which have rows. This keeps the VIN column
    // from passing merely by being empty throughout.
    EXPECT_EQ(vins, 3);
}

TEST_F(GeneratedFolder, BookIsTheSameForAnyNumberOfJobs) {
    const std::string one = bookOf(state(), 1);
    // The whole text is compared, so the order of the lines counts too. 64 is far more jobs than
    // there are logs.
    EXPECT_EQ(bookOf(state(), 4), one);
    EXPECT_EQ(bookOf(state(), 64), one);
}

// The terminal's progress line of strovik-cli summary comes from these
// reports: each names the log it is of, and the run's figure is the sum of
// what every job has read, never beyond the folder's size.
TEST_F(GeneratedFolder, BookReportsTheBytesOfEveryLogAsTheyAreRead) {
    const std::vector<BookLog> logs = planBook(state());
    std::uint64_t runSize = 0;
    std::map<std::string, std::uint64_t> sizes;
    std::map<std::string, std::uint64_t> before;  // bytes of the logs ahead of it in the list
    for (const BookLog& log : logs) {
        EXPECT_EQ(log.size, std::filesystem::file_size(log.read.path)) << log.fileName;
        sizes[log.fileName] = log.size;
        // Stored before the log's own size is added: with sizes 100 and 250, `before` holds 0 and
        // 100, and runSize ends at 350.
        before[log.fileName] = runSize;
        runSize += log.size;
    }
    for (unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        // A new port for each number of jobs, so that no reports of the previous run are left in
        // its lists.
        testing::FakeUiPort port;
        ReadToken& token = port.newRun();
        // Set before the reading starts, because each report is expected to carry the size of the
        // whole run.
        token.setSize(runSize);
        std::vector<LogOutcome> ends(logs.size());
        readSummaries(logs, jobs, &token, [&](std::size_t i, RideSummary&& s) { ends[i] = s.end; });

        // The two lists run side by side: the report at r belongs to the file name at r.
        ASSERT_EQ(port.reads.size(), port.readFiles.size());
        std::map<std::string, std::uint64_t> readOf;
        for (std::size_t r = 0; r < port.reads.size(); ++r) {
            const ReadProgress& report = port.reads[r];
            const std::string& name = port.readFiles[r];
            SCOPED_TRACE(name);
            // Checked first, as looking up an unknown name with [] would quietly add it with size
            // 0.
            ASSERT_TRUE(sizes.contains(name));
            EXPECT_EQ(report.fileSize, sizes[name]);
            EXPECT_EQ(report.runSize, runSize);
            EXPECT_LE(report.runRead, runSize);
            // For the first report of a log, readOf[name] is created as 0, so any figure passes;
            // from then on it must not fall.
            EXPECT_GE(report.fileRead, readOf[name]);  // a log's figure only grows
            readOf[name] = report.fileRead;
            // One log at a time: those before it count whole, damaged or not.
            if (jobs == 1) {
                EXPECT_EQ(report.runRead, before[name] + report.fileRead);
            }
        }
        // A log read to its end was reported whole.
        for (std::size_t i = 0; i < logs.size(); ++i) {
            // Left to the logs that ended Ok, as a reading that stops at damage need not reach the
            // last byte.
            if (ends[i] == LogOutcome::Ok) {
                EXPECT_EQ(readOf[logs[i].fileName], logs[i].size) << logs[i].fileName;
            }
        }
    }
}

TEST_F(GeneratedFolder, ALogGoneUnreadableAfterTheScanIsSaidSoWithEmptyFigures) {
    testing::TempFolder copy;
    for (const auto& file : std::filesystem::directory_iterator(logs())) {
        std::filesystem::copy_file(file.path(), copy / file.path().filename());
        // Copying does not keep the modification time, and the catalogue is ordered by it. Without
        // this line the logs could change places and 00000003.DRV inherit another model.
        std::filesystem::last_write_time(copy / file.path().filename(), file.last_write_time());
    }
    AppState scanned;
    testing::FakeUiPort port;
    ASSERT_EQ(scanLogFolder(scanned, copy.path(), port), ScanOutcome::Scanned);
    // Emptied after the scan, so the catalogue still lists the log as it was, and the reading is
    // the first to find it gone.
    std::filesystem::resize_file(copy / "00000001.DRV", 0);

    const CsvTable book = readCsv(bookOf(scanned, 2));
    const CsvTable whole = readCsv(bookOf(state(), 2));
    // The log keeps its line in the book; leaving it out would shift the rows compared at the end.
    ASSERT_EQ(book.rows.size(), whole.rows.size());
    const std::vector<std::string>& gone = book.rows[1];
    ASSERT_EQ(gone.front(), "00000001.DRV");
    EXPECT_EQ(gone.back(), "unreadable");
    EXPECT_EQ(gone[5], "0");  // rows
    // Leaves out File and Kind at the front and Model and Result at the back, which do not depend
    // on reading rows. Of the 31 columns this checks 2 to 28, except the row count, which is "0".
    for (std::size_t c = 2; c < gone.size() - 2; ++c) {
        if (c != 5) {
            EXPECT_EQ(gone[c], "") << book.rows[0][c];
        }
    }
    // The logs after it are read as before: the next has a capabilities record of its own.
    for (std::size_t r = 2; r < book.rows.size(); ++r) EXPECT_EQ(book.rows[r], whole.rows[r]);
}

TEST(StoppedBook, AStoppedBookReadsNothingAndAHeldOneWaits) {
    AppState state;
    LogFileEntry entry;
    entry.fileName = "00000001.DRV";
    entry.diskName = "00000001.DRV";
    // One entry without a file behind it, so an empty plan below can come only from the stop and
    // not from an empty catalogue.
    state.fileNameList.push_back(entry);
    ReadToken stopped;
    stopped.stop();
    EXPECT_TRUE(planBook(state, &stopped).empty());
    // Default entries without a path. Reading them finds no log, yet each is still handed over, as
    // the count of three below shows.
    const std::vector<BookLog> logs(3);
    std::size_t handed = 0;
    readSummaries(logs, 2, &stopped, [&](std::size_t, RideSummary&&) { ++handed; });
    EXPECT_EQ(handed, 0u);

    // Held, nothing is read until it is let go (or stopped).
    ReadToken held;
    held.hold(true);
    // Atomic, because two jobs may call the lambda at the same moment while this thread reads the
    // count.
    std::atomic<std::size_t> read{0};
    std::jthread reading(
        [&] { readSummaries(logs, 2, &held, [&](std::size_t, RideSummary&&) { read.fetch_add(1); }); });
    // Gives a reading that ignores the hold time to show itself. A slow machine cannot make this
    // check fail wrongly, as the count has to be zero however long the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(read.load(), 0u);
    // Must come before the join, which would otherwise wait for jobs that are themselves waiting
    // on the hold.
    held.hold(false);
    reading.join();
    EXPECT_EQ(read.load(), 3u);

    ReadToken heldThenStopped;
    heldThenStopped.hold(true);
    std::jthread ending(
        [&] { readSummaries(logs, 2, &heldThenStopped, [&](std::size_t, RideSummary&&) { ++handed; }); });
    // Stopped while still held. Whether the thread has reached readSummaries by now or not,
    // nothing may be handed over, and the join returns only if a stop also wakes those who wait on
    // the hold.
    heldThenStopped.stop();
    ending.join();
    EXPECT_EQ(handed, 0u);
}

}  // namespace
}  // namespace strovik::ride
