// A stick's usage figures against what the generator simulated on purpose
// (rides on reserve, hot rides, charges in the frost and the heat, an
// insulation dip, a current limit falling with age), every model.

#include "core/health/stick_usage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/folder_scan.hpp"
#include "core/catalogue/app_state.hpp"
#include "core/health/health_book.hpp"
#include "core/health/same_bytes.hpp"
#include "stick.hpp"
#include "testing/fake_ui_port.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::health {
namespace {

// The number after `"key": ` in the generator's own flat truth file; NaN
// for null or absent.
double truthOf(const std::string& json, const std::string& key) {
    const std::string field = "\"" + key + "\": ";
    const std::size_t at = json.find(field);
    if (at == std::string::npos || json.compare(at + field.size(), 4, "null") == 0) return std::nan("");
    return std::strtod(json.c_str() + at + field.size(), nullptr);
}

struct Read {
    std::vector<NamedHealth> logs;
    StickHealth stick;
    StickUsage usage;
};

Read readStick(const std::filesystem::path& dir) {
    AppState state;
    testing::FakeUiPort port;
    EXPECT_EQ(scanLogFolder(state, dir, port), ScanOutcome::Scanned);
    const std::vector<ride::BookLog> book = ride::planBook(state);
    std::vector<LogHealth> health(book.size());
    readHealth(book, 2, nullptr, [&](std::size_t i, LogHealth&& h) { health[i] = std::move(h); });
    Read read;
    const auto same = sameBytes(book, health);
    for (std::size_t i = 0; i < book.size(); ++i)
        read.logs.push_back({book[i].fileName, health[i], same[i] ? book[*same[i]].fileName : std::string()});
    read.stick = stickHealth(read.logs);
    read.usage = stickUsage(read.logs, read.stick);
    return read;
}

struct Case {
    int model;
    int months;
    int chargesPerMonth;
    std::uint64_t seed;
};

class UsageOfAStick : public ::testing::TestWithParam<Case> {};

TEST_P(UsageOfAStick, MatchesTheSimulation) {
    const Case c = GetParam();
    testing::TempFolder folder;
    loggen::StickOptions o;
    o.dir = folder.path();
    o.model = c.model;
    o.months = c.months;
    o.chargesPerMonth = c.chargesPerMonth;
    o.seed = c.seed;
    o.currentLimitFade = 0.06;
    ASSERT_EQ(loggen::writeStick(o), "");
    std::stringstream text;
    text << std::ifstream(folder.path() / "truth.json").rdbuf();
    const std::string truth = text.str();
    const Read read = readStick(folder.path());
    const StickUsage& u = read.usage;

    // Throughput and cycles within 1 %.
    EXPECT_NEAR(u.all.kWhOut, truthOf(truth, "kwh_out"), 0.01 * truthOf(truth, "kwh_out"));
    EXPECT_NEAR(u.all.kWhIn, truthOf(truth, "kwh_in"), 0.01 * truthOf(truth, "kwh_in"));
    EXPECT_NEAR(u.all.ahOut, truthOf(truth, "ah_out"), 0.01 * truthOf(truth, "ah_out"));
    EXPECT_NEAR(u.all.ahIn, truthOf(truth, "ah_in"), 0.01 * truthOf(truth, "ah_in"));
    ASSERT_TRUE(u.cycles);
    EXPECT_NEAR(*u.cycles, truthOf(truth, "full_equivalent_cycles"), 0.01 * truthOf(truth, "full_equivalent_cycles"));

    // Counts exact: the stick made them on purpose, and nothing else makes one.
    EXPECT_GT(truthOf(truth, "deep_discharges"), 0.0);
    EXPECT_EQ(u.deepDischarges, truthOf(truth, "deep_discharges"));
    EXPECT_EQ(u.coldCharges, truthOf(truth, "cold_charges"));
    EXPECT_EQ(u.hotCharges, truthOf(truth, "hot_charges"));
    EXPECT_GT(u.coldCharges, 0u);
    ASSERT_TRUE(u.lowestSoc);
    EXPECT_LE(*u.lowestSoc, 5.0);

    // Minutes hot within 2 %, rides and charges apart.
    const auto minutes = [](std::uint64_t seconds) { return static_cast<double>(seconds) / 60.0; };
    const double rideHot = truthOf(truth, "ride_minutes_above_45");
    const double chargeHot = truthOf(truth, "charge_minutes_above_45");
    EXPECT_GT(rideHot, 10.0);
    EXPECT_NEAR(minutes(u.rides.secondsAbove45), rideHot, 0.02 * rideHot);
    EXPECT_NEAR(minutes(u.charges.secondsAbove45), chargeHot, 0.02 * chargeHot + 0.1);
    const double rideHotter = truthOf(truth, "ride_minutes_above_55");
    EXPECT_NEAR(minutes(u.rides.secondsAbove55), rideHotter, 0.02 * rideHotter + 0.1);
    EXPECT_NEAR(minutes(u.coldChargingSeconds), truthOf(truth, "cold_charging_minutes"),
                0.02 * truthOf(truth, "cold_charging_minutes"));

    // Power fade within a fifth.
    ASSERT_TRUE(u.limitFadePerYear);
    EXPECT_NEAR(*u.limitFadePerYear, 0.06, 0.2 * 0.06);

    // Habits: every charge of the stick fills the pack; no ride starts low.
    ASSERT_TRUE(u.fullChargeShare && u.lowStartRideShare && u.meanDepthOfDischarge);
    EXPECT_NEAR(*u.fullChargeShare, truthOf(truth, "full_charge_share"), 1e-9);
    EXPECT_NEAR(*u.lowStartRideShare, truthOf(truth, "low_start_ride_share"), 1e-9);
    EXPECT_NEAR(*u.meanDepthOfDischarge, truthOf(truth, "mean_depth_between_charges"), 0.5);

    // Only the battery's faults (no kickstand, no dash), and the hot
    // battery's alarm episode by episode.
    std::optional<std::uint32_t> alarms;
    for (const BatteryFaultEpisodes& f : u.batteryFaults) {
        EXPECT_EQ(f.name.find("KICKSTAND"), std::string::npos) << f.name;
        EXPECT_EQ(f.name.find("DASH"), std::string::npos) << f.name;
        if (f.name.find("Over Temperature Alarm") != std::string::npos) alarms = f.episodes;
    }
    ASSERT_TRUE(alarms);
    EXPECT_EQ(*alarms, truthOf(truth, "over_temperature_alarms"));

    // The insulation dip, on the one model that measures it.
    if (c.model == 0) {
        ASSERT_TRUE(u.lowestInsulationKohm);
        EXPECT_EQ(*u.lowestInsulationKohm, truthOf(truth, "lowest_insulation_kohm"));
    } else {
        EXPECT_FALSE(u.lowestInsulationKohm);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, UsageOfAStick,
                         ::testing::Values(Case{0, 12, 2, 3}, Case{1, 12, 2, 4}, Case{2, 12, 2, 5}));

}  // namespace
}  // namespace strovik::health
