#pragma once
// A USB stick of an ageing motorcycle: rides and charges over months, one
// pack carried from log to log (its charge, its odometer) while its capacity
// falls and its resistance rises, one module weaker than the rest. Beside
// the logs, truth.json holds what was simulated, for the health figures to
// be checked against.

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
};

// The capacity a pack's weakest module keeps against the others': the
// pack can give no more than that module holds.
inline constexpr double kWeakModuleFactor = 0.94;

// Writes the logs and truth.json. Returns an empty text, or what went wrong.
std::string writeStick(const StickOptions& options);

}  // namespace strovik::loggen
