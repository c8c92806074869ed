#pragma once
// How a pack ages, from the health figures of every log of one stick: a
// Theil-Sen trend per year of capacity and resistance over the logs' start
// dates, the module weakest most often, and a verdict in plain words that
// says how much the figures can be trusted.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/health/line_fit.hpp"
#include "core/health/log_health.hpp"

namespace strovik::health {

struct NamedHealth {
    std::string fileName;
    LogHealth health;
};

// Charges with a capacity estimate before a trend is drawn through them.
inline constexpr std::size_t kLeastCharges = 3;

struct StickHealth {
    std::size_t usableCharges = 0;
    std::size_t usableRides = 0;  // with a resistance estimate
    double months = 0.0;          // from the first log's start to the last's
    std::optional<double> miles;  // the odometer's rise over the stick
    // Over years since the first log's start.
    std::optional<Line> capacity;
    std::optional<Line> resistance;
    double lastYears = 0.0;                    // the last log's start
    std::optional<double> capacityNowPercent;  // of the first months'
    std::optional<double> fadePerYear;         // fraction of the first capacity
    std::optional<double> risePerYear;         // fraction of the first resistance
    std::optional<int> weakestModule;
    std::size_t weakestCount = 0;      // logs that ended with it lowest
    std::size_t weakestOf = 0;         // logs that ended with one module lowest
    std::vector<std::string> leftOut;  // "FILE: why", estimates not trusted
    std::string verdict;
};

StickHealth stickHealth(std::span<const NamedHealth> logs);

}  // namespace strovik::health
