#pragma once
// A USB stick of an ageing motorcycle: rides and charges over months, one
// pack carried from log to log (its charge, its odometer) while its capacity
// falls, its resistance rises and its current limit falls, one module
// weaker than the rest, with now and then a use that ages it. Beside the
// logs, truth.json holds what was simulated, for the health and usage
// figures to be checked against.

#include <cstdint>
#include <filesystem>
#include <string>

namespace strovik::loggen {

struct StickOptions {
    std::filesystem::path dir;  // must exist
    int months = 18;
    double capacityFade = 0.08;   // fraction of the new capacity lost per year
    double resistanceRise = 0.3;  // fraction of the new resistance gained per year
    std::uint64_t seed = 1;
    int model = 0;
    int chargesPerMonth = 3;
    int firstYear = 2024;
    // When 0 or more: that charge (in order, from 0) is cut at half its length.
    int damagedCharge = -1;
    // Fraction of the new discharge current limit lost per year.
    double currentLimitFade = 0.06;
    // The uses that age a pack, now and then: a ride down to a nearly empty
    // pack, hot rides, a charge in the frost and one in the heat, and (on
    // the model that measures it) a dip of the insulation resistance.
    bool usageEvents = true;
};

// The capacity a pack's weakest module keeps against the others': the
// pack can give no more than that module holds.
inline constexpr double kWeakModuleFactor = 0.94;

// Writes the logs and truth.json. Returns an empty text, or what went wrong.
std::string writeStick(const StickOptions& options);

}  // namespace strovik::loggen
