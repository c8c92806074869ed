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
// A projection of the capacity needs this many usable charges over this
// many months: fewer, and the range of the trend spans years.
inline constexpr std::size_t kLeastProjectionCharges = 5;
inline constexpr double kLeastProjectionMonths = 3.0;
// Shares of the first months' capacity a projection is made for: the
// thresholds warranties are commonly written against.
inline constexpr double kWarrantyHighPercent = 80.0;
inline constexpr double kWarrantyLowPercent = 70.0;
// Capacity fade per year against which the verdict judges: below the
// first is usual for such packs, above the second worth a dealer's look.
inline constexpr double kUsualFadePerYear = 0.03;
inline constexpr double kHighFadePerYear = 0.08;
// A projected date further than this past the last log is not given.
inline constexpr double kFarthestProjectionYears = 30.0;

// Where the 95 % range of a trend per year puts a figure.
struct Range {
    double low = 0.0;
    double high = 0.0;
};

// When the capacity trend reaches a share of the first months' capacity.
struct Projection {
    double percent = 0.0;                  // of the first months' capacity
    std::optional<std::int64_t> at;        // on the logs' clock; none past kFarthestProjectionYears
    std::optional<std::int64_t> earliest;  // the range's ends, the fastest fade first
    std::optional<std::int64_t> latest;    // none: not within the farthest years, or never
    std::optional<double> odometerMiles;   // at `at`, at the stick's pace
    bool passed = false;                   // `at` lies before the last log
};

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
    std::optional<Range> fadeRange;            // 95 %, from the pairwise slopes
    std::optional<double> risePerYear;         // fraction of the first resistance
    std::optional<Range> riseRange;
    std::optional<double> lastOdometerMiles;  // the stick's highest
    // At kWarrantyHighPercent and kWarrantyLowPercent, when a fade is known
    // and enough charges over enough months say it; else `noProjection`
    // says why there is none.
    std::vector<Projection> projections;
    std::string noProjection;
    std::size_t logsListed = 0;
    std::size_t logsUsed = 0;  // that gave a trend a point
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

// How a fade per year compares with what such packs usually lose, in words.
std::string fadeJudgement(double fadePerYear);

// "YYYY-MM-DD" of seconds on the logs' clock.
std::string logDate(std::int64_t seconds);

}  // namespace strovik::health
