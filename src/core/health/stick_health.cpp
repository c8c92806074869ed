#include "core/health/stick_health.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace strovik::health {

namespace {

constexpr double kSecondsPerYear = 365.25 * 86400.0;
constexpr double kMonthsPerYear = 12.0;

std::string fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string percent(double fraction) { return fixed(fraction * 100.0, 1) + " %"; }

std::string verdictOf(const StickHealth& s) {
    std::string v;
    if (s.usableCharges < kLeastCharges) {
        v += "Only " + std::to_string(s.usableCharges) + " usable charge" + (s.usableCharges == 1 ? "" : "s") +
             ": a capacity trend needs at least " + std::to_string(kLeastCharges) +
             " charges that each raised the state of charge by " + fixed(kLeastSocRise, 0) + " points or more.";
    } else if (s.capacity && s.capacityNowPercent && s.fadePerYear) {
        v += "Capacity now " + fixed(*s.capacityNowPercent, 1) + " % of the first months' (" +
             fixed(s.capacity->at(0.0), 1) + " Ah then, " + fixed(s.capacity->at(s.lastYears), 1) +
             " Ah now), fading " + percent(*s.fadePerYear) + " a year.";
    } else {
        v += "The charges all start at one time: no capacity trend over time.";
    }
    if (s.resistance && s.risePerYear) {
        v += std::string(v.empty() ? "" : " ") + "Internal resistance " + fixed(s.resistance->at(s.lastYears), 1) +
             " mOhm now, rising " + percent(*s.risePerYear) + " a year.";
    } else if (s.usableRides >= kLeastCharges) {
        v += " The rides all start at one time: no resistance trend over time.";
    } else {
        v += std::string(v.empty() ? "" : " ") + "Too few rides with a resistance estimate for a trend.";
    }
    if (s.weakestModule)
        v += " Module " + std::to_string(*s.weakestModule) + " is the weakest most often (lowest at the end of " +
             std::to_string(s.weakestCount) + " of " + std::to_string(s.weakestOf) + " logs).";
    v += " From " + std::to_string(s.usableCharges) + " charge" + (s.usableCharges == 1 ? "" : "s") + " and " +
         std::to_string(s.usableRides) + " ride" + (s.usableRides == 1 ? "" : "s") + " over " + fixed(s.months, 1) +
         " months";
    if (s.miles) v += " and " + fixed(*s.miles, 0) + " miles";
    v += ".";
    for (const std::string& why : s.leftOut) v += " Left out: " + why + ".";
    return v;
}

}  // namespace

StickHealth stickHealth(std::span<const NamedHealth> logs) {
    StickHealth s;
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
    std::optional<double> lowOdometer;
    std::optional<double> highOdometer;
    for (const NamedHealth& log : logs) {
        const LogHealth& h = log.health;
        if (h.startSeconds) {
            first = std::min(first.value_or(*h.startSeconds), *h.startSeconds);
            last = std::max(last.value_or(*h.startSeconds), *h.startSeconds);
        }
        if (h.odometerMiles) {
            const double end = *h.odometerMiles + h.distanceMiles.value_or(0.0);
            lowOdometer = std::min(lowOdometer.value_or(*h.odometerMiles), *h.odometerMiles);
            highOdometer = std::max(highOdometer.value_or(end), end);
        }
    }
    if (lowOdometer && highOdometer) s.miles = *highOdometer - *lowOdometer;
    if (first && last) {
        s.lastYears = static_cast<double>(*last - *first) / kSecondsPerYear;
        s.months = s.lastYears * kMonthsPerYear;
    }

    std::vector<Point> capacity;
    std::vector<Point> resistance;
    std::map<int, std::size_t> weakest;
    for (const NamedHealth& log : logs) {
        const LogHealth& h = log.health;
        if (h.weakest) {
            ++weakest[h.weakest->module];
            ++s.weakestOf;
        }
        const bool charge = h.kind == HealthKind::Charge;
        if (h.end != ride::LogEnd::Complete && (charge || h.resistanceMohm)) {
            // A charge cut short shows a rise and an inflow that do not belong together.
            s.leftOut.push_back(log.fileName + (h.end == ride::LogEnd::Damaged
                                                    ? std::string(": the log is damaged, so its ") +
                                                          (charge ? "charge" : "ride") + " is not whole"
                                                    : std::string(": the log could not be read")));
            continue;
        }
        if (!h.capacityAh && !h.resistanceMohm) continue;
        if (!h.startSeconds || !first) {
            s.leftOut.push_back(log.fileName + ": its start time cannot be read");
            continue;
        }
        const double years = static_cast<double>(*h.startSeconds - *first) / kSecondsPerYear;
        if (h.capacityAh) capacity.push_back({years, *h.capacityAh});
        if (h.resistanceMohm) resistance.push_back({years, *h.resistanceMohm});
    }
    s.usableCharges = capacity.size();
    s.usableRides = resistance.size();
    if (s.usableCharges >= kLeastCharges) {
        s.capacity = theilSen(capacity);
        if (s.capacity && s.capacity->intercept > 0.0) {
            s.fadePerYear = -s.capacity->slope / s.capacity->intercept;
            s.capacityNowPercent = s.capacity->at(s.lastYears) / s.capacity->intercept * 100.0;
        }
    }
    if (s.usableRides >= kLeastCharges) {
        s.resistance = theilSen(resistance);
        if (s.resistance && s.resistance->intercept > 0.0)
            s.risePerYear = s.resistance->slope / s.resistance->intercept;
    }
    for (const auto& [module, count] : weakest) {
        if (count > s.weakestCount) {
            s.weakestCount = count;
            s.weakestModule = module;
        }
    }
    s.verdict = verdictOf(s);
    return s;
}

}  // namespace strovik::health
