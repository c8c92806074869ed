#pragma once
// How a stick's logs used the pack, added up: throughput and full
// equivalent cycles, time hot, charges in the frost or the heat, deep
// discharges (one that runs on from a log into the next counted once), the
// discharge current limit the battery granted and how it fell (power
// fade), the owner's charging habits and the battery's faults.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/health/stick_health.hpp"
#include "core/health/usage_history.hpp"

namespace strovik::health {

// A charge that ends at this state of charge or above counts as full.
inline constexpr double kFullChargePercent = 98.0;
// A ride started below this state of charge started low.
inline constexpr double kLowStartPercent = 20.0;

struct UsageTotals {
    double kWhOut = 0.0, kWhIn = 0.0, ahOut = 0.0, ahIn = 0.0;
    std::uint64_t secondsAbove45 = 0, secondsAbove55 = 0;
    std::size_t logs = 0;
};

struct StickUsage {
    UsageTotals rides, charges, all;
    // Charge out over the capacity the pack had at each log's time; needs
    // the capacity trend.
    std::optional<double> cycles;
    std::uint32_t deepDischarges = 0;
    std::optional<double> lowestSoc;
    std::optional<double> lowestCellVolts;
    std::size_t coldCharges = 0, hotCharges = 0;
    std::uint64_t coldChargingSeconds = 0, hotChargingSeconds = 0;
    // Power: the rides' limits at comparable conditions over years since
    // the stick's first log, and its trend.
    std::vector<Point> currentLimits;
    std::optional<Line> currentLimit;
    std::optional<double> limitNowA;
    std::optional<double> limitFadePerYear;  // fraction of the first months' limit
    // Habits.
    std::optional<double> fullChargeShare;  // of the charges with a last reading
    std::size_t chargesEnded = 0;
    std::optional<double> meanDepthOfDischarge;  // points, between one charge's end and the next's start
    std::size_t depthsBetween = 0;
    std::optional<double> lowStartRideShare;
    std::size_t ridesStarted = 0;
    std::vector<BatteryFaultEpisodes> batteryFaults;  // summed by fault, in order of first appearance
    std::optional<double> lowestInsulationKohm;
};

// Over the logs the stick counts (none it set apart, none implausible),
// in the order they were recorded.
StickUsage stickUsage(std::span<const NamedHealth> logs, const StickHealth& stick);

}  // namespace strovik::health
