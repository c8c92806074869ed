// The health figures of generated sticks, every model, against the truth
// the generator kept of its ageing pack: each log's capacity and resistance,
// the trend per year, the weakest module; and sticks the verdict must not
// over-read (too few charges, a damaged charge).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalogue/app_state.hpp"
#include "core/app/folder_scan.hpp"
#include "core/health/health_book.hpp"
#include "core/health/same_bytes.hpp"
#include "core/health/stick_health.hpp"
#include "log_generator.hpp"
#include "stick.hpp"
#include "testing/fake_ui_port.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::health {
namespace {

// What the generator wrote down about its own pack, filled by readTruth. Fade and rise are
// fractions per year, so 0.08 means 8 %. The logs are keyed by file name, which is how the test
// pairs them with the health figures it reads.
struct Truth {
    double fade = 0.0;
    double rise = 0.0;
    int weakModule = 0;
    std::map<std::string, std::pair<double, double>> logs;  // capacity Ah, resistance mOhm
    std::set<std::string> drained;                          // rides down to a nearly empty module
};

// The number that follows `key` in the truth file's text (0 when absent):
// the file is the generator's own, flat and always laid out alike.
double numberAfter(const std::string& json, const std::string& key, std::size_t from = 0) {
    const std::size_t at = json.find(key, from);
    // The number starts right after the key, and strtod stops at the first character that cannot
    // belong to it, such as a comma or a brace. A missing key gives the same 0 as a true zero, so
    // callers that care must check for it.
    return at == std::string::npos ? 0.0 : std::strtod(json.c_str() + at + key.size(), nullptr);
}

Truth readTruth(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    Truth t;
    t.fade = numberAfter(json, "\"capacity_fade_per_year\": ");
    t.rise = numberAfter(json, "\"resistance_rise_per_year\": ");
    t.weakModule = static_cast<int>(numberAfter(json, "\"weak_module\": "));
    // The pattern starts with the quote that closes a log's name, so each match marks both the end
    // of a name and the start of that log's figures.
    const std::string entry = "\": {\"capacity_ah\": ";
    // Stepping on by one character is enough to leave the match just handled, and the loop ends
    // when no further entry is found.
    for (std::size_t at = json.find(entry); at != std::string::npos; at = json.find(entry, at + 1)) {
        // `at` is the closing quote of the name, so the search for the opening one has to start a
        // character before it. What lies between the two quotes is the file name.
        const std::size_t nameStart = json.rfind('"', at - 1) + 1;
        const std::string name = json.substr(nameStart, at - nameStart);
        // Both searches start at this entry, not at the top of the text. Otherwise each log would
        // be given the figures of the first one.
        t.logs[name] = {numberAfter(json, entry, at), numberAfter(json, "\"resistance_mohm\": ", at)};
        // The 11 is the length of the key with its quotes, colon and space, so the comparison
        // begins on the value itself.
        if (json.compare(json.find("\"drained\": ", at) + 11, 4, "true") == 0) t.drained.insert(name);
    }
    return t;
}

struct ReadStick {
    std::vector<NamedHealth> logs;
    StickHealth stick;
};

// Takes a folder through the program's own steps: scan, plan the book, read each log's health,
// find copies, then judge the stick. Nothing from the truth file enters here, so the figures can
// be compared with it independently.
ReadStick readStick(const std::filesystem::path& dir) {
    AppState state;
    testing::FakeUiPort port;
    EXPECT_EQ(scanLogFolder(state, dir, port), ScanOutcome::Scanned);
    const std::vector<ride::BookLog> book = ride::planBook(state);
    ReadStick read;
    // Sized before the reading starts, because the callback writes by index. Each result lands in
    // the slot of its own book entry, so book and health stay paired whatever order the results
    // come in.
    std::vector<LogHealth> health(book.size());
    readHealth(book, 2, nullptr, [&](std::size_t i, LogHealth&& h) { health[i] = h; });
    const auto same = sameBytes(book, health);
    // The third field names the log this one is a copy of; an empty name means it is no copy.
    // stickHealth relies on it to count such bytes once.
    for (std::size_t i = 0; i < book.size(); ++i)
        read.logs.push_back({book[i].fileName, health[i], same[i] ? book[*same[i]].fileName : std::string()});
    read.stick = stickHealth(read.logs);
    return read;
}

// Writes one log of the generator into `dir`.
void addLog(const std::filesystem::path& dir, const std::string& name, int model, loggen::RideKind kind,
            const char* start) {
    loggen::GeneratorOptions o = loggen::typicalOptions(model, kind);
    // The text must be a valid date and time, as the parsed result is used without a check.
    o.start = *loggen::parseLogDateTime(start);
    // A drive lasts 15 minutes from 90 %, leaving charge to spend; a charge lasts 100 minutes from
    // 30 %, leaving room to rise.
    o.durationSeconds = kind == loggen::RideKind::Drive ? 900.0 : 6000.0;
    o.startSoc = kind == loggen::RideKind::Drive ? 90.0 : 30.0;
    // Binary mode keeps the stream from translating line ends on Windows, which would alter the
    // bytes of the log.
    std::ofstream out(dir / name, std::ios::binary);
    // A fatal assertion leaves only this function, not the test that called it; that test carries
    // on but is still marked as failed.
    ASSERT_TRUE(loggen::generateLog(o, out).ok);
}

// The parameter is the vehicle model number, so one test body runs once for each model listed at
// its instantiation.
class AgeingStick : public ::testing::TestWithParam<int> {};

TEST_P(AgeingStick, FiguresMatchTheSimulatedPack) {
    testing::TempFolder folder;
    loggen::StickOptions o;
    o.dir = folder.path();
    o.model = GetParam();
    o.months = 18;
    o.chargesPerMonth = 1;
    // At 8 % a year, 18 months take about 12 % off the capacity. The pack therefore ends near 88
    // %, with the 80 % mark still ahead, which the projection checks further down depend on.
    o.capacityFade = 0.08;
    o.resistanceRise = 0.3;
    o.seed = 11 + static_cast<std::uint64_t>(GetParam());
    ASSERT_EQ(loggen::writeStick(o), "");
    const Truth truth = readTruth(folder.path() / "truth.json");
    // A key that is not found reads as 0, so these two checks stop a changed layout of the truth
    // file before its zeros are taken for figures.
    ASSERT_EQ(truth.fade, 0.08);
    ASSERT_EQ(truth.rise, 0.3);
    const ReadStick read = readStick(folder.path());
    // Together with the name lookup in the loop, equal counts show that no log was lost or added
    // between the generator and the book.
    ASSERT_EQ(read.logs.size(), truth.logs.size());

    double lastOdometer = 0.0;
    std::int64_t lastStart = 0;
    for (const NamedHealth& log : read.logs) {
        SCOPED_TRACE(log.fileName);
        const LogHealth& h = log.health;
        ASSERT_TRUE(truth.logs.contains(log.fileName));
        const auto [capacity, resistance] = truth.logs.at(log.fileName);
        EXPECT_EQ(h.end, LogOutcome::Ok);
        // Listed in the order they were recorded, the odometer rising.
        ASSERT_TRUE(h.startSeconds && h.odometerMiles);
        // Strictly later than the log before, so the loop fails on two logs with the same start as
        // well as on a wrong order. The odometer gets a tenth of a mile of slack.
        EXPECT_GT(*h.startSeconds, lastStart);
        EXPECT_GE(*h.odometerMiles, lastOdometer - 0.1);
        lastStart = *h.startSeconds;
        lastOdometer = *h.odometerMiles;
        if (h.kind == HealthKind::Charge) {
            ASSERT_TRUE(h.capacityAh);
            // Within the accuracy the guide states: a point of the rise, and 1 %.
            ASSERT_TRUE(h.socStart && h.socEnd);
            // For a charge from 20 % to 95 % the tolerance is 1/75 + 0.01, about 2.3 %, or 0.93 Ah
            // on a 40 Ah pack. A shallower charge gets a wider one, because one point of error
            // weighs more on a smaller rise.
            EXPECT_NEAR(*h.capacityAh, capacity, (1.0 / (*h.socEnd - *h.socStart) + 0.01) * capacity);
            // A charge must not state a resistance, just as a ride below must not state a
            // capacity; each trend takes its points from one kind of log.
            EXPECT_FALSE(h.resistanceMohm);
            ASSERT_TRUE(h.energyChargedKWh && h.chargeAh);
            EXPECT_GT(*h.energyChargedKWh, 0.0);
        } else {
            ASSERT_TRUE(h.resistanceMohm);
            // As the guide states it: 2 %, or 3.5 % for a ride that drains its weakest module.
            EXPECT_NEAR(*h.resistanceMohm, resistance,
                        (truth.drained.contains(log.fileName) ? 0.035 : 0.02) * resistance);
            // Ohm's law at 100 A: milliohms times 100 over 1000 is a tenth of the figure, so 25
            // mOhm sags by 2.5 V.
            EXPECT_NEAR(*h.sagAt100AVolts, *h.resistanceMohm / 10.0, 1e-9);
            // A ride uses what a bike like this uses.
            ASSERT_TRUE(h.efficiencyWhPerMile);
            EXPECT_GT(*h.efficiencyWhPerMile, 40.0);
            EXPECT_LT(*h.efficiencyWhPerMile, 250.0);
            EXPECT_FALSE(h.capacityAh);
        }
    }
    const StickHealth& s = read.stick;
    EXPECT_EQ(s.usableCharges, 18u);
    ASSERT_TRUE(s.fadePerYear && s.risePerYear);
    // A fifth either way accepts 6.4 % to 9.6 % a year for the simulated 8 %; the rise on the next
    // line may lie between 24 % and 36 %.
    EXPECT_NEAR(*s.fadePerYear, truth.fade, 0.2 * truth.fade);
    EXPECT_NEAR(*s.risePerYear, truth.rise, 0.2 * truth.rise);
    ASSERT_TRUE(s.weakestModule);
    EXPECT_EQ(*s.weakestModule, truth.weakModule);
    EXPECT_NE(s.verdict.find("Module " + std::to_string(truth.weakModule) + " is the weakest"), std::string::npos)
        << s.verdict;
    EXPECT_NE(s.verdict.find("From 18 charges"), std::string::npos) << s.verdict;
    EXPECT_TRUE(s.leftOut.empty());

    // The ranges hold the simulated trends, and the date the simulated pack
    // reaches 80 % lies within the projection's range (the pack is new at
    // the stick's first day).
    ASSERT_TRUE(s.fadeRange && s.riseRange);
    EXPECT_LE(s.fadeRange->low, truth.fade);
    EXPECT_GE(s.fadeRange->high, truth.fade);
    EXPECT_LE(s.riseRange->low, truth.rise);
    EXPECT_GE(s.riseRange->high, truth.rise);
    ASSERT_EQ(s.projections.size(), 2u);
    const Projection& at80 = s.projections[0];
    EXPECT_EQ(at80.percent, 80.0);
    ASSERT_TRUE(at80.at && at80.earliest && at80.latest && s.firstSeconds);
    // Losing 20 % at 8 % a year takes 0.2 / 0.08 = 2.5 years, or 78,894,000 seconds from the first
    // log. That is about a year past the end of this 18-month stick, hence the checks that the
    // mark is not yet passed and that its odometer lies beyond the last reading.
    const auto simulated80 = *s.firstSeconds + static_cast<std::int64_t>(0.2 / truth.fade * 365.25 * 86400.0);
    EXPECT_LE(*at80.earliest, simulated80);
    EXPECT_GE(*at80.latest, simulated80);
    EXPECT_LT(*at80.earliest, *s.projections[1].earliest);
    EXPECT_FALSE(at80.passed);
    ASSERT_TRUE(at80.odometerMiles && s.lastOdometerMiles);
    EXPECT_GT(*at80.odometerMiles, *s.lastOdometerMiles);
    EXPECT_NE(s.verdict.find("reaches 80 % about " + logDate(*at80.at)), std::string::npos) << s.verdict;
    // With nothing left out and an estimate from each log, the number used has to equal the number
    // listed.
    EXPECT_EQ(s.logsUsed, s.logsListed);
    EXPECT_EQ(s.logsListed, read.logs.size());
}

INSTANTIATE_TEST_SUITE_P(EveryModel, AgeingStick, ::testing::Values(0, 1, 2));

TEST(StickVerdict, SaysWhatItCannotTell) {
    struct Case {
        const char* what;
        int months;
        // A negative value damages no charge; otherwise it picks the charge to damage, and exactly
        // one log is then expected to be left out.
        int damagedCharge;
        std::size_t usableCharges;
        // Each piece must occur somewhere in the verdict. The message about the damaged charge is
        // split around its file number, so the test does not fix which number the generator gives
        // it.
        std::vector<std::string> said;
    };
    // Two charges a month for one month give 2, one short of a trend. Two months give 4, and the
    // damaged one brings that to 3, which is just enough for a capacity now.
    const std::vector<Case> cases = {
        {"two charges", 1, -1, 2u, {"Only 2 usable charges: a capacity trend needs at least 3"}},
        {"a damaged charge",
         2,
         2,
         3u,
         {"Left out: 00000", ".CHG: the log is damaged, so its charge is not whole", "Capacity now"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder folder;
        loggen::StickOptions o;
        o.dir = folder.path();
        o.months = c.months;
        o.chargesPerMonth = 2;
        o.damagedCharge = c.damagedCharge;
        ASSERT_EQ(loggen::writeStick(o), "");
        const ReadStick read = readStick(folder.path());
        EXPECT_EQ(read.stick.usableCharges, c.usableCharges);
        for (const std::string& text : c.said)
            EXPECT_NE(read.stick.verdict.find(text), std::string::npos) << read.stick.verdict;
        // Below the minimum, the capacity line must be absent from the figures and the sentence
        // about it absent from the text as well.
        if (c.usableCharges < kLeastCharges) {
            EXPECT_FALSE(read.stick.capacity);
            EXPECT_EQ(read.stick.verdict.find("Capacity now"), std::string::npos);
        }
        EXPECT_EQ(read.stick.leftOut.size(), c.damagedCharge >= 0 ? 1u : 0u);
    }
}

// A 12-month stick, then logs that are not its own beside it: a reset
// clock, a clock a lifetime ahead, a copy of a charge, a ride of another
// model. The verdict names each and stays as it was without them.
TEST(StickVerdict, SetsApartLogsThatAreNotTheSticks) {
    testing::TempFolder folder;
    loggen::StickOptions o;
    o.dir = folder.path();
    o.months = 12;
    o.chargesPerMonth = 1;
    o.seed = 7;
    ASSERT_EQ(loggen::writeStick(o), "");
    // The baseline has to be read before the foreign logs are added, since both readings are of
    // the same folder.
    const ReadStick alone = readStick(folder.path());
    ASSERT_TRUE(alone.stick.capacityNowPercent && alone.stick.miles);
    ASSERT_TRUE(alone.stick.leftOut.empty());

    addLog(folder.path(), "00009001.CHG", 0, loggen::RideKind::Charge, "2000-01-01 00:00:00");
    addLog(folder.path(), "00009002.DRV", 0, loggen::RideKind::Drive, "2099-12-31 12:00:00");
    addLog(folder.path(), "00009003.DRV", 1, loggen::RideKind::Drive, "2024-06-01 10:00:00");
    std::string copied;  // the stick's first charge
    // Once a name is held the condition fails, so the first charge in book order is kept. Its copy
    // gets a high number, and the expected verdict sets apart the copy, not the original.
    for (const NamedHealth& log : alone.logs)
        if (copied.empty() && log.health.kind == HealthKind::Charge) copied = log.fileName;
    std::filesystem::copy_file(folder.path() / copied, folder.path() / "00009004.CHG");
    const ReadStick read = readStick(folder.path());
    const StickHealth& s = read.stick;
    EXPECT_EQ(s.usableCharges, alone.stick.usableCharges);
    EXPECT_EQ(s.usableRides, alone.stick.usableRides);
    // Compared as near to exactly as doubles allow, because logs set apart must not enter the sums
    // at all. The one dated 2099 alone would stretch the months by decades if it counted.
    EXPECT_DOUBLE_EQ(s.months, alone.stick.months);
    EXPECT_DOUBLE_EQ(*s.miles, *alone.stick.miles);
    ASSERT_TRUE(s.capacityNowPercent);
    EXPECT_DOUBLE_EQ(*s.capacityNowPercent, *alone.stick.capacityNowPercent);
    for (const std::string& said :
         {std::string("Left out: 00009001.CHG: its date 2000-01-01 lies far from the stick's other logs"),
          std::string("Left out: 00009002.DRV: its date 2099-12-31 lies far from the stick's other logs"),
          std::string("Left out: 00009003.DRV: a log of vehicle model 1, the stick's others are model 0"),
          "Left out: 00009004.CHG: the same bytes as " + copied + ": counted once"})
        EXPECT_NE(s.verdict.find(said), std::string::npos) << said << "\n" << s.verdict;
    EXPECT_EQ(s.leftOut.size(), 4u);
}

// Figures that a line through the charges and rides can put out of reach
// of a pack are not stated; nor a trend over too short a time; nor a
// "now" that is not the stick's newest.
TEST(StickVerdict, StatesNoTrendItHasNotEarned) {
    constexpr std::int64_t kDay = 86400;
    // Builds a charge in memory with only the fields a capacity trend needs, so each case sets its
    // own times and values without writing a log.
    const auto charge = [](std::int64_t start, double ah) {
        LogHealth h;
        h.kind = HealthKind::Charge;
        h.startSeconds = start;
        h.capacityAh = ah;
        return h;
    };
    // The kind is left at its default, so this builder depends on that default being a ride.
    const auto ride = [](std::int64_t start, double mohm) {
        LogHealth h;
        h.startSeconds = start;
        h.resistanceMohm = mohm;
        return h;
    };
    struct Case {
        const char* what;
        std::vector<LogHealth> logs;
        std::vector<std::string> beyondLimit;
        const char* said;
        bool capacityNow;
    };
    std::vector<Case> cases;
    {
        Case c{"every log on one day", {}, {}, "The 12 charges with an estimate lie within one day", false};
        // The charges are 300 seconds apart, so the twelve span 55 minutes. Their number is ample
        // and their values do fall; only the time is too short.
        for (int i = 0; i < 12; ++i) c.logs.push_back(charge(1000 + i * 3600 / 12, 40.0 - 0.1 * i));
        cases.push_back(c);
    }
    {
        Case c{"the usable charges within two days", {}, {}, "The 3 charges with an estimate lie within 2 days", false};
        // Three charges on days 0, 1 and 2 satisfy the count but not the span. The rides over 330
        // days show that a long stick does not make up for charges that lie close together.
        for (int i = 0; i < 3; ++i) c.logs.push_back(charge(i * kDay, 40.0));
        for (int m = 0; m < 12; ++m) c.logs.push_back(ride(m * 30 * kDay, 22.0));
        cases.push_back(c);
    }
    {
        // A steep fade over the first month, taken on over a year: below nothing.
        Case c{"a line that ends below 0 Ah", {}, {}, "no capacity now is given", false};
        // 40, 36, 32 and 28 Ah over 36 days are enough for a line, which loses a third of an
        // ampere-hour a day. Carried on to the last ride on day 330 it would read 40 - 110 = -70
        // Ah.
        for (int i = 0; i < 4; ++i) c.logs.push_back(charge(i * 12 * kDay, 40.0 - 4.0 * i));
        for (int m = 0; m < 12; ++m) c.logs.push_back(ride(m * 30 * kDay, 22.0));
        cases.push_back(c);
    }
    {
        Case c{"logs past the list's limit",
               {},
               {"00003001.CHG", "00003002.DRV"},
               "Left out: 2 logs past the list's limit (00003001.CHG, 00003002.DRV): the figures \"now\" are those "
               "of the last log listed",
               true};
        // A sound trend over 180 days, so the capacity now is given here; the logs past the limit
        // only add the remark on what "now" means.
        for (int i = 0; i < 4; ++i) c.logs.push_back(charge(i * 60 * kDay, 40.0 - 0.5 * i));
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NamedHealth> logs;
        // The size is taken before the log is added, so names run from 00001000.LOG upwards and
        // stay distinct.
        for (const LogHealth& h : c.logs) logs.push_back({"0000" + std::to_string(1000 + logs.size()) + ".LOG", h, {}});
        const StickHealth s = stickHealth(logs, c.beyondLimit);
        EXPECT_NE(s.verdict.find(c.said), std::string::npos) << s.verdict;
        // The figure and the sentence are checked separately, so that one cannot appear without
        // the other.
        EXPECT_EQ(s.capacityNowPercent.has_value(), c.capacityNow);
        EXPECT_EQ(s.verdict.find("Capacity now") != std::string::npos, c.capacityNow) << s.verdict;
        if (!c.capacityNow) {
            EXPECT_FALSE(s.capacity);
        }
    }
}

// The projection to 80 % and 70 % needs charges enough over months enough,
// and a fade; a pack already below them is said to have passed them; the
// logs that gave no trend a point are counted with their reason.
TEST(StickVerdict, ProjectsOnlyWhatTheChargesCarry) {
    constexpr std::int64_t kDay = 86400;
    const auto charge = [](std::int64_t start, double ah) {
        LogHealth h;
        h.kind = HealthKind::Charge;
        h.startSeconds = start;
        h.capacityAh = ah;
        return h;
    };
    // Charges `days` apart fading `fade` a year from 40 Ah, scattered by
    // a tenth of an ampere-hour one way and the other.
    const auto fading = [&](int count, int days, double fade) {
        std::vector<LogHealth> logs;
        for (int i = 0; i < count; ++i) {
            const double years = i * days / 365.25;
            // The fade is a share of the first 40 Ah, not compounded. At 60 days and 10 % a year
            // the second charge is 40 × (1 - 0.0164) - 0.1, about 39.24 Ah.
            logs.push_back(charge(i * days * kDay, 40.0 * (1.0 - fade * years) + (i % 2 == 0 ? 0.1 : -0.1)));
        }
        return logs;
    };
    struct Case {
        const char* what;
        std::vector<LogHealth> logs;
        std::vector<std::string> said;
        std::size_t projections;
    };
    // The first two cases each miss one condition: four charges over 180 days are one too few, and
    // eight charges over 63 days span only 2.1 months. The expected dates show that second 0 is
    // the start of 2000: at 10 % a year, 80 % falls two years later and 70 % three. The last digit
    // of the day is left open. In the last case 24 steps of 60 days make 3.9 years, so the pack is
    // near 61 %.
    std::vector<Case> cases = {
        {"four charges",
         fading(4, 60, 0.1),
         {"No projection to 80 % and 70 %: not enough data (4 usable charges, 5 needed)."},
         0},
        {"two months", fading(8, 9, 0.1), {"not enough data (the logs span 2.1 months, 3 needed)"}, 0},
        {"no fade", fading(8, 45, 0.0), {"No projection to 80 % and 70 %: the capacity shows no fade."}, 0},
        {"a year at 10 %",
         fading(13, 30, 0.1),
         {"fading 10.0 % a year (95 % range ",
          "worth a dealer's look (above 8 % a year). On this trend the capacity reaches 80 % about 2002-01-0"},
         2},
        {"below 70 % after four years",
         fading(25, 60, 0.1),
         {"Below 70 % of the first months' capacity", "the capacity passed 80 % about 2002-01-0",
          "; passed 70 % about 2003-01-0", "worth a dealer's look (above 8 % a year)"},
         2},
    };
    {
        // Beside a year of charges: two too shallow to say a capacity,
        // one ride too quiet to say a resistance, one copy.
        Case c{"logs that gave nothing",
               fading(13, 30, 0.02),
               {"within what such packs usually lose (under 3 % a year)",
                ": 13 of 17 logs listed gave a trend a point; the other 4: 2 charges without a capacity estimate "
                "(a rise under 20 points, or no battery data), 1 ride without a resistance estimate (current "
                "spanning under 50 A, or no battery data), 1 left out as said below."},
               2};
        LogHealth shallow = charge(40 * kDay, 0.0);
        // Clearing the capacity leaves a charge with a time but no estimate, which is different
        // from an estimate of 0 Ah.
        shallow.capacityAh.reset();
        c.logs.push_back(shallow);
        c.logs.push_back(shallow);
        LogHealth quiet;
        quiet.startSeconds = 50 * kDay;
        c.logs.push_back(quiet);
        // An exact repeat of the first charge, and the last log of the case: 13 + 2 + 1 + 1 makes
        // the 17 listed.
        c.logs.push_back(c.logs.front());
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NamedHealth> logs;
        for (const LogHealth& h : c.logs) logs.push_back({"0000" + std::to_string(1000 + logs.size()) + ".LOG", h, {}});
        // LogHealth has no place for the copied name, so the mark is set here. It finds the case
        // by its label and the copy by its position, so changing either one alone breaks the case.
        if (std::string(c.what) == "logs that gave nothing") logs.back().sameBytesAs = logs.front().fileName;
        const StickHealth s = stickHealth(logs);
        for (const std::string& said : c.said)
            EXPECT_NE(s.verdict.find(said), std::string::npos) << said << "\n" << s.verdict;
        ASSERT_EQ(s.projections.size(), c.projections) << s.verdict;
        // The reason for giving no projection must be there exactly when the projections are not.
        EXPECT_EQ(s.noProjection.empty(), c.projections > 0);
        for (const Projection& p : s.projections) {
            ASSERT_TRUE(p.at && p.earliest && p.latest);
            EXPECT_LE(*p.earliest, *p.at);
            EXPECT_LE(*p.at, *p.latest);
        }
    }
}

// Each pass adds its log under two names, giving four charges and four rides at the same second
// with differing values. The counts suffice, so only the lack of any time between the points can
// hold the trend back; a slope over it would divide by zero.
TEST(StickVerdict, LogsOfOneTimeGiveNoTrend) {
    std::vector<NamedHealth> logs;
    for (int i = 0; i < 4; ++i) {
        LogHealth h;
        h.kind = i % 2 == 0 ? HealthKind::Charge : HealthKind::Ride;
        h.startSeconds = 1000;
        if (h.kind == HealthKind::Charge)
            h.capacityAh = 40.0 - i;
        else
            h.resistanceMohm = 20.0 + i;
        logs.push_back({"0000000" + std::to_string(i) + ".LOG", h, {}});
        logs.push_back({"0000001" + std::to_string(i) + ".LOG", h, {}});
    }
    const StickHealth s = stickHealth(logs);
    EXPECT_EQ(s.usableCharges, 4u);
    EXPECT_FALSE(s.capacity);
    EXPECT_FALSE(s.fadePerYear);
    EXPECT_NE(s.verdict.find("The 4 charges with an estimate lie within one day: a trend per year needs 30 days"),
              std::string::npos)
        << s.verdict;
    EXPECT_NE(s.verdict.find("The 4 rides with an estimate lie within one day"), std::string::npos) << s.verdict;
}

}  // namespace
}  // namespace strovik::health
