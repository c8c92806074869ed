// A log's energy and charge throughput against the generator's simulation
// of it, every model, at 1, 4 and 10 rows a second (the other usage figures
// are checked over whole sticks, in stick_usage_test).

#include "core/health/usage_history.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/ride/log_row_source.hpp"
#include "log_generator.hpp"
#include "testing/temp_folder.hpp"
#include "truth_figures.hpp"

namespace strovik::health {
namespace {

TEST(UsageHistory, ThroughputMatchesTheSimulation) {
    using loggen::RideKind;
    for (const int model : {0, 1, 2}) {
        for (const int rate : {1, 4, 10}) {
            for (const RideKind kind : {RideKind::Drive, RideKind::Charge}) {
                const bool ride = kind == RideKind::Drive;
                SCOPED_TRACE("model " + std::to_string(model) + (ride ? " ride, " : " charge, ") +
                             std::to_string(rate) + " rows a second");
                loggen::GeneratorOptions o = loggen::typicalOptions(model, kind);
                o.durationSeconds = 1800;
                o.dmcRecordsPerSecond = rate;
                o.seed = 21 + static_cast<std::uint64_t>(model * 10 + rate);
                if (!ride) o.startSoc = 30.0;
                testing::TempFolder folder;
                loggen::TruthFigures truth;
                {
                    std::ofstream out(folder.path() / "LOG.DRV", std::ios::binary);
                    ASSERT_TRUE(loggen::generateLog(o, out, &truth).ok);
                }
                UsageBuilder usage(!ride);
                ride::RideConsumer* consumers[] = {&usage};
                ASSERT_EQ(ride::readRideRows({folder.path() / "LOG.DRV", model, 0}, consumers), LogOutcome::Ok);
                const LogUsage& u = usage.result();
                EXPECT_NEAR(u.kWhOut, truth.energyUsedKwh, std::max(0.01 * truth.energyUsedKwh, 0.0005));
                // Regeneration: one battery record a second samples a power
                // that turns within the second (see the ride book's Regen).
                EXPECT_NEAR(u.kWhIn, truth.energyTakenKwh,
                            std::max((ride ? 0.03 : 0.01) * truth.energyTakenKwh, 0.0005));
                if (!ride) {
                    EXPECT_NEAR(u.ahIn, truth.chargeAh, 0.01 * truth.chargeAh);
                    EXPECT_LT(u.ahOut, 0.01 * u.ahIn);
                } else {
                    // What a ride drew, in its pack's volts.
                    EXPECT_GT(u.ahOut, u.ahIn);
                }
            }
        }
    }
}

}  // namespace
}  // namespace strovik::health
