// The truth the generator writes beside a log: the figures of its kind,
// the other kind's null.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "log_generator.hpp"
#include "truth_figures.hpp"

namespace strovik::loggen {
namespace {

// The text after `"key": ` up to the line's end, without its comma.
std::string valueOf(const std::string& json, const std::string& key) {
    // The pattern takes in both quotes, the colon and the space, so a key that is only the tail of
    // a longer one does not match.
    const std::size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) return "(missing)";
    // The 4 stands for two quotes, a colon and a space: kind found at 4 has its value at 12. A
    // string value keeps its own quotes.
    const std::size_t from = at + key.size() + 4;
    std::string value = json.substr(from, json.find('\n', from) - from);
    if (!value.empty() && value.back() == ',') value.pop_back();
    return value;
}

TEST(TruthFigures, AJsonOfTheLogsKindWithTheOtherKindsFiguresNull) {
    struct Case {
        RideKind kind;
        std::vector<std::string> present, null;
    };
    for (const Case& c : {
             Case{RideKind::Drive,
                  {"distance_mi", "energy_used_kwh", "regen_kwh", "efficiency_wh_per_mi", "soc_start_percent",
                   "min_cell_v"},
                  {"energy_charged_kwh", "charge_ah", "capacity_estimate_ah", "end_imbalance_mv"}},
             Case{RideKind::Charge,
                  {"energy_charged_kwh", "charge_ah", "charge_time_s", "peak_charge_power_kw", "soc_end_percent",
                   "min_cell_at_end_v", "max_charger_temp_c"},
                  {"distance_mi", "energy_used_kwh", "efficiency_wh_per_mi", "max_motor_temp_c"}},
         }) {
        GeneratorOptions o = typicalOptions(2, c.kind);
        // At 28 A, 300 seconds bring in at most about 2.3 Ah, far from the 20 points a capacity
        // needs, so the charge case does not list that figure as present.
        o.durationSeconds = 300;
        std::ostringstream log;
        TruthFigures truth;
        ASSERT_TRUE(generateLog(o, log, &truth).ok);
        EXPECT_EQ(truth.seconds, 300u);
        const std::string json = truthJson(truth);
        EXPECT_EQ(json.front(), '{');
        EXPECT_EQ(valueOf(json, "kind"), c.kind == RideKind::Drive ? "\"DRV\"" : "\"CHG\"");
        for (const std::string& key : c.present) {
            const std::string v = valueOf(json, key);
            EXPECT_TRUE(v != "null" && v != "(missing)") << key;
        }
        // A figure left out reads as (missing) and fails here too: the other kind's keys must be
        // written, with null.
        for (const std::string& key : c.null) EXPECT_EQ(valueOf(json, key), "null") << key;
        // The same log's bytes with and without the books kept.
        std::ostringstream again;
        // Same options, no truth argument: the bytes would differ if keeping the books drew a
        // random number or changed the simulation.
        ASSERT_TRUE(generateLog(o, again).ok);
        EXPECT_EQ(again.str(), log.str());
    }
}

}  // namespace
}  // namespace strovik::loggen
