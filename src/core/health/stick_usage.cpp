/*
 * Adds up how a stick's logs used the pack and fits the fall of its current limit. Logs set apart
 * or implausible are dropped first and the rest sorted by start time, because the single pass over
 * them compares each log with the one before and each charge with the charge before. The
 * StickHealth argument supplies the time origin and the capacity line, so it must have been made
 * from the same list first. Shares, means and the limit's trend follow the pass, once their counts
 * are complete.
 */
#include "core/health/stick_usage.hpp"

#include <algorithm>
#include <limits>

namespace strovik::health {

namespace {

constexpr double kSecondsPerYear = 365.25 * 86400.0;
constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::max();

void add(UsageTotals& t, const LogUsage& u) {
    t.kWhOut += u.kWhOut;
    t.kWhIn += u.kWhIn;
    t.ahOut += u.ahOut;
    t.ahIn += u.ahIn;
    t.secondsAbove45 += u.secondsAbove45;
    t.secondsAbove55 += u.secondsAbove55;
    ++t.logs;
}

// The first value found becomes the lowest, since value_or falls back on the value itself; a log
// without a reading changes nothing.
void keepLowest(std::optional<double>& lowest, const std::optional<double>& v) {
    if (v) lowest = std::min(lowest.value_or(*v), *v);
}

std::optional<double> share(std::size_t of, std::size_t all) {
    // No readings gives no share, which keeps "unknown" apart from a true 0 %.
    if (all == 0) return std::nullopt;
    return static_cast<double>(of) / static_cast<double>(all);
}

}  // namespace

StickUsage stickUsage(std::span<const NamedHealth> logs, const StickHealth& stick) {
    std::vector<const LogHealth*> used;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        // setApart is matched by position, so `logs` must be in the order stickHealth saw. A log
        // beyond its end counts as not set apart.
        const bool apart = i < stick.setApart.size() && !stick.setApart[i].empty();
        if (!apart && !logs[i].health.implausible) used.push_back(&logs[i].health);
    }
    // In the order they were recorded; a log with no time keeps its place after the others.
    std::stable_sort(used.begin(), used.end(), [](const LogHealth* a, const LogHealth* b) {
        return a->startSeconds.value_or(kNoTime) < b->startSeconds.value_or(kNoTime);
    });
    const auto yearsOf = [&](const LogHealth& h) -> std::optional<double> {
        if (!h.startSeconds || !stick.firstSeconds) return std::nullopt;
        return static_cast<double>(*h.startSeconds - *stick.firstSeconds) / kSecondsPerYear;
    };

    StickUsage s;
    const LogHealth* before = nullptr;
    const LogHealth* chargeBefore = nullptr;
    std::size_t full = 0, lowStarts = 0;
    double depths = 0.0;
    for (const LogHealth* h : used) {
        const LogUsage& u = h->usage;
        const bool charge = h->kind == HealthKind::Charge;
        add(charge ? s.charges : s.rides, u);
        add(s.all, u);
        if (const std::optional<double> years = yearsOf(*h); years && stick.capacity) {
            const double capacity = stick.capacity->at(*years);
            // 20 Ah drawn from a pack that then held 40 Ah adds half a cycle. A capacity line that
            // has sunk to zero or below is skipped, as it would give infinite or negative cycles.
            if (capacity > 0.0) s.cycles = s.cycles.value_or(0.0) + u.ahOut / capacity;
        }
        // If one log ends deep and the next starts deep, each has counted the same episode; the
        // sum of 2 is brought back to 1 below. The check for at least one episode there keeps the
        // unsigned count from wrapping.
        s.deepDischarges += u.deepDischarges;
        // The same episode, still open when the log before ended.
        if (u.deepAtStart && u.deepDischarges > 0 && before != nullptr && before->usage.deepAtEnd) --s.deepDischarges;
        keepLowest(s.lowestSoc, u.lowestSoc);
        keepLowest(s.lowestCellVolts, u.lowestCellVolts);
        keepLowest(s.lowestInsulationKohm, u.lowestInsulationKohm);
        if (charge) {
            s.coldCharges += u.coldChargingSeconds > 0 ? 1 : 0;
            s.hotCharges += u.hotChargingSeconds > 0 ? 1 : 0;
            s.coldChargingSeconds += u.coldChargingSeconds;
            s.hotChargingSeconds += u.hotChargingSeconds;
            if (u.lastSoc) {
                ++s.chargesEnded;
                full += *u.lastSoc >= kFullChargePercent ? 1 : 0;
            }
            if (chargeBefore != nullptr && chargeBefore->usage.lastSoc && u.firstSoc) {
                // A charge that ended at 100 % followed by one starting at 35 % gives 65 points. A
                // start above the last end counts as 0 but still enters the mean.
                depths += std::max(0.0, *chargeBefore->usage.lastSoc - *u.firstSoc);
                ++s.depthsBetween;
            }
            chargeBefore = h;
        } else {
            if (u.firstSoc) {
                ++s.ridesStarted;
                lowStarts += *u.firstSoc < kLowStartPercent ? 1 : 0;
            }
            if (const std::optional<double> years = yearsOf(*h); years && u.currentLimitA)
                s.currentLimits.push_back({*years, *u.currentLimitA});
        }
        for (const BatteryFaultEpisodes& f : u.batteryFaults) {
            auto it = std::find_if(s.batteryFaults.begin(), s.batteryFaults.end(),
                                   [&](const BatteryFaultEpisodes& g) { return g.name == f.name; });
            // Appending keeps the order of first appearance, and taking the iterator from insert
            // matters because growth can invalidate the old one.
            if (it == s.batteryFaults.end()) it = s.batteryFaults.insert(s.batteryFaults.end(), {f.name, 0});
            it->episodes += f.episodes;
        }
        before = h;
    }
    s.fullChargeShare = share(full, s.chargesEnded);
    s.lowStartRideShare = share(lowStarts, s.ridesStarted);
    if (s.depthsBetween > 0) s.meanDepthOfDischarge = depths / static_cast<double>(s.depthsBetween);

    // Fitted as the capacity is: the median of the pairs' slopes, from
    // enough rides over enough days.
    if (s.currentLimits.size() >= kLeastCharges) {
        const auto [first, last] = std::minmax_element(s.currentLimits.begin(), s.currentLimits.end(),
                                                       [](const Point& a, const Point& b) { return a.x < b.x; });
        if ((last->x - first->x) * 365.25 >= kLeastTrendDays) {
            s.currentLimit = theilSen(s.currentLimits);
            if (s.currentLimit && s.currentLimit->intercept > 0.0) {
                s.limitNowA = s.currentLimit->at(stick.lastYears);
                // The minus sign makes a falling limit positive: a line from 100 A losing 6 A a
                // year gives 0.06.
                s.limitFadePerYear = -s.currentLimit->slope / s.currentLimit->intercept;
            }
        }
    }
    return s;
}

}  // namespace strovik::health
