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
    std::string sameBytesAs;  // an earlier log of the stick with the same bytes, if any
};

// Charges with a capacity estimate before a trend is drawn through them.
inline constexpr std::size_t kLeastCharges = 3;
// Days between the first and the last point of a trend per year.
inline constexpr double kLeastTrendDays = 30.0;
// Logs further than this from the rest of the stick's logs (a clock that
// was reset, or set a lifetime ahead) are set apart from it.
inline constexpr double kFarApartDays = 365.0;

struct StickHealth {
    std::size_t usableCharges = 0;
    std::size_t usableRides = 0;  // with a resistance estimate
    double months = 0.0;          // from the first log's start to the last's
    std::optional<double> miles;  // the odometer's rise over the stick
    // Over years since the first log's start.
    std::optional<Line> capacity;
    std::optional<Line> resistance;
    std::optional<std::int64_t> firstSeconds;  // the first log's start, where the years begin
    double lastYears = 0.0;                    // the last log's start
    std::optional<double> capacityNowPercent;  // of the first months'
    std::optional<double> fadePerYear;         // fraction of the first capacity
    std::optional<double> risePerYear;         // fraction of the first resistance
    std::optional<int> weakestModule;
    std::size_t weakestCount = 0;      // logs that ended with it lowest
    std::size_t weakestOf = 0;         // logs that ended with one module lowest
    std::vector<std::string> leftOut;  // "FILE: why", estimates not trusted
    // For each log, why the stick sets it apart (its date, another model,
    // its bytes counted already); empty for a log the stick counts.
    std::vector<std::string> setApart;
    std::string verdict;
};

// `beyondLimit`: the logs the folder listed no more of (past the list's
// limit), named by the verdict.
StickHealth stickHealth(std::span<const NamedHealth> logs, std::span<const std::string> beyondLimit = {});

}  // namespace strovik::health
