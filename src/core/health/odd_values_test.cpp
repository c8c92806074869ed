// Logs holding values no pack can have, as a faulty vehicle writes them:
// the health shows no figure made of them, says why on the log's line, and
// keeps the log out of the stick's trends and miles.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/app/folder_scan.hpp"
#include "core/catalogue/app_state.hpp"
#include "core/health/health_book.hpp"
#include "core/health/stick_health.hpp"
#include "log_generator.hpp"
#include "stick.hpp"
#include "testing/fake_ui_port.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::health {
namespace {

// What the log was written to hold (`truth`) beside what was read back from it, so a test can
// compare the two without keeping the file.
struct Generated {
    LogHealth health;
    loggen::TruthFigures truth;
    StickHealth stick;  // of the one log
};

// Takes one generated log down the path from folder scan to verdict. `name` is both the file's
// name and the name in the verdict, so a "Left out" sentence can be looked for by it.
Generated generateAndRead(loggen::GeneratorOptions o, const std::string& name) {
    testing::TempFolder folder;
    Generated g;
    {
        // The inner block closes the stream before the scan; otherwise its last bytes could still
        // sit in the buffer when the folder is read.
        std::ofstream out(folder.path() / name, std::ios::binary);
        EXPECT_TRUE(loggen::generateLog(o, out, &g.truth).ok);
    }
    AppState state;
    testing::FakeUiPort port;
    EXPECT_EQ(scanLogFolder(state, folder.path(), port), ScanOutcome::Scanned);
    const std::vector<ride::BookLog> book = ride::planBook(state);
    EXPECT_EQ(book.size(), 1u);
    readHealth(book, 1, nullptr, [&](std::size_t, LogHealth&& h) { g.health = h; });
    // The empty third member says the log is no copy of an earlier one, so stickHealth does not
    // set it apart for that.
    const NamedHealth named[] = {{name, g.health, {}}};
    g.stick = stickHealth(named);
    return g;
}

// Every figure a person reads: none may be NaN, infinite or below 0.
void expectNoImpossibleFigure(const LogHealth& h) {
    for (const std::optional<double>* figure :
         {&h.odometerMiles, &h.distanceMiles, &h.chargeAh, &h.energyChargedKWh, &h.socStart, &h.socEnd, &h.capacityAh,
          &h.endImbalanceMv, &h.resistanceMohm, &h.sagAt100AVolts, &h.maxImbalanceMv, &h.efficiencyWhPerMile}) {
        // A missing figure passes: leaving it out is how the health answers a value it cannot use.
        if (!*figure) continue;
        // Needed beside the check against 0, which positive infinity would pass.
        EXPECT_TRUE(std::isfinite(**figure)) << **figure;
        EXPECT_GE(**figure, 0.0);
    }
}

// This helper and the three after it start from default odd values and change one field, so a case
// that fails points to one kind of fault.
loggen::OddValues zeroOdometer(int records) {
    loggen::OddValues v;
    v.zeroOdometerRecords = records;
    return v;
}
loggen::OddValues odometerOnce(float miles) {
    loggen::OddValues v;
    v.odometerOnce = miles;
    return v;
}
loggen::OddValues reversedCurrent() {
    loggen::OddValues v;
    v.reversedCurrent = true;
    return v;
}
loggen::OddValues clockStands() {
    loggen::OddValues v;
    v.clockStands = true;
    return v;
}

// Runs seven cases on two models, 14 logs in all. Each case states which figures must survive its
// fault, so a check that drops too much fails here as surely as one that drops too little.
TEST(OddValues, NoFigureFromValuesAPackCannotHave) {
    using loggen::RideKind;
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        RideKind kind;
        loggen::OddValues odd;
        // A part of the expected note, not its whole text. An empty one also demands that the log
        // is not marked implausible.
        const char* note;  // "" for none
        bool odometerShown;
        bool currentFigures;  // resistance, sag, efficiency; or charge, capacity
    };
    // 3.4e38 lies just under the largest float (about 3.403e38). It is finite, so a test for NaN
    // and infinity lets it through and only the bound on miles stops it.
    const std::vector<Case> cases = {
        {"first records at odometer 0", RideKind::Drive, zeroOdometer(8), "", true, true},
        {"one odometer NaN", RideKind::Drive, odometerOnce(kNan), "an odometer reading is not a number", false, true},
        {"one odometer infinite", RideKind::Drive, odometerOnce(kInfinity), "an odometer reading is infinite", false,
         true},
        {"one odometer of 3.4e38", RideKind::Drive, odometerOnce(3.4e38f), "is above 1000000 miles", false, true},
        {"a ride counting discharge positive", RideKind::Drive, reversedCurrent(),
         "took in more charge than it gave over a ride (discharge counted positive?)", true, false},
        {"a charge counting discharge positive", RideKind::Charge, reversedCurrent(),
         "the battery current runs against the state of charge", true, false},
        {"a charge whose clock never advances", RideKind::Charge, clockStands(), "the log's clock never advances", true,
         false},
    };
    for (const int model : {0, 2}) {
        for (const Case& c : cases) {
            // The same checks run for every case, so a failure needs the case and model beside it
            // to be found.
            SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(model));
            loggen::GeneratorOptions o = loggen::typicalOptions(model, c.kind);
            // Ten minutes of riding from 90 %, or 90 minutes of charging from 20 %, which leaves
            // the charge room to rise far enough for a capacity estimate.
            o.durationSeconds = c.kind == RideKind::Drive ? 600.0 : 5400.0;
            o.startSoc = c.kind == RideKind::Drive ? 90.0 : 20.0;
            o.odd = c.odd;
            o.seed = 40 + static_cast<std::uint64_t>(model);
            const Generated g = generateAndRead(o, c.kind == RideKind::Drive ? "00000001.DRV" : "00000001.CHG");
            const LogHealth& h = g.health;
            expectNoImpossibleFigure(h);
            EXPECT_EQ(h.odometerMiles.has_value(), c.odometerShown);
            if (*c.note == '\0') {
                EXPECT_EQ(h.note, "");
            } else {
                EXPECT_NE(h.note.find(c.note), std::string::npos) << h.note;
            }
            EXPECT_EQ(h.implausible, *c.note != '\0');
            if (c.kind == RideKind::Drive) {
                // The odometer's rise since its first positive reading, as "Trip Miles".
                if (c.odometerShown) {
                    // An assertion that ends the test, because the next line reads the value.
                    ASSERT_TRUE(h.distanceMiles);
                    EXPECT_NEAR(*h.distanceMiles, g.truth.distanceMiles, 0.05);
                } else {
                    EXPECT_FALSE(h.distanceMiles);
                }
                EXPECT_EQ(h.resistanceMohm.has_value(), c.currentFigures);
                EXPECT_EQ(h.sagAt100AVolts.has_value(), c.currentFigures);
                // Watt-hours per mile need both a usable current and a usable distance, so either
                // fault alone takes the figure away.
                EXPECT_EQ(h.efficiencyWhPerMile.has_value(), c.currentFigures && c.odometerShown);
            } else {
                EXPECT_EQ(h.capacityAh.has_value(), c.currentFigures);
                EXPECT_EQ(h.chargeAh.has_value(), c.currentFigures);
            }
            // The verdict neither counts the log nor takes its miles.
            const std::string& v = g.stick.verdict;
            // A minus before a digit stands for a negative figure. A date such as 2024-01-05 would
            // match too, but one log is too few for a projection, so this verdict holds no date.
            // The patterns for infinity are narrow because the note "is infinite" may rightly
            // appear.
            for (const char* impossible :
                 {" inf ", "inf miles", "nan", "-0", "-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9"})
                EXPECT_EQ(v.find(impossible), std::string::npos) << v;
            if (h.implausible) {
                // The only log is implausible, so the stick has no odometer range, even where the
                // log itself still shows its odometer.
                EXPECT_FALSE(g.stick.miles);
                EXPECT_NE(v.find("Left out: 00000001."), std::string::npos) << v;
            }
        }
    }
}

// A fade of 0.4 a year over 30 months is 0.4 * 2.5 = 1.0, the whole capacity. At 29 months it is
// about 0.967, so a little is left and the stick is written. An empty string means success.
TEST(OddValues, TheGeneratorRefusesAFadeThatLeavesNothing) {
    testing::TempFolder folder;
    loggen::StickOptions o;
    o.dir = folder.path();
    o.capacityFade = 0.4;
    o.months = 30;  // 100 % gone
    EXPECT_NE(loggen::writeStick(o), "");
    o.months = 29;
    o.chargesPerMonth = 1;
    EXPECT_EQ(loggen::writeStick(o), "");
}

}  // namespace
}  // namespace strovik::health
