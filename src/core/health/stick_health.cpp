/*
 * Turns the health figures of a stick's logs into trends, projections and a verdict. stickHealth
 * first settles which logs count, then takes the stick's time span and miles from those, gathers
 * points from the usable ones and fits a line to each series. Years run from the earliest counted
 * start, so a line's intercept is the first months' value that the fractions and percentages refer
 * to. project and then verdictOf run last, because they read the fields filled before them.
 */
#include "core/health/stick_health.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/format/fixed_text.hpp"

namespace strovik::health {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerYear = 365.25 * kSecondsPerDay;
constexpr double kMonthsPerYear = 12.0;
// Logs named one by one in the verdict; more are counted.
constexpr std::size_t kNamedAtMost = 5;

// Takes a fraction: 0.031 gives "3.1 %". Values already held in percent, such as
// capacityNowPercent, go to fixedText directly.
std::string percent(double fraction) { return fixedText(fraction * 100.0, 1) + " %"; }

// Adds an s for any count but 1, so 0 reads "0 charges"; it suits only words with a plain plural.
std::string plural(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// The points of a trend, and why there is none when there is none.
struct Trend {
    std::optional<Line> line;
    std::optional<SlopeRange> slopes;  // 95 %
    std::string none;                  // a sentence, when there is no line
    double spread = 0.0;               // the largest distance of a point from the line
};

// Ends in one of three ways: too few points leave everything empty and the caller finds the words,
// too short a time fills `none`, and otherwise the line is fitted. The points need not be in order
// of time, as the first and last are searched for.
Trend trendOf(std::span<const Point> points, const char* what) {
    Trend t;
    if (points.size() < kLeastCharges) return t;
    double first = points.front().x;
    double last = first;
    for (const Point& p : points) {
        first = std::min(first, p.x);
        last = std::max(last, p.x);
    }
    // Points are in years: a distance of 0.05 years is 0.05 * 365.25 = 18.3 days and reads "within
    // 18 days".
    const double days = (last - first) * kSecondsPerYear / kSecondsPerDay;
    if (days < kLeastTrendDays) {
        t.none = "The " + plural(points.size(), what) + " with an estimate lie " +
                 (days < 1.0 ? std::string("within one day") : "within " + fixedText(days, 0) + " days") +
                 ": a trend per year needs " + fixedText(kLeastTrendDays, 0) +
                 " days or more between the first and the last.";
        return t;
    }
    t.line = theilSen(points);
    t.slopes = theilSenRange(points);
    if (t.line)
        for (const Point& p : points) t.spread = std::max(t.spread, std::abs(p.y - t.line->at(p.x)));
    return t;
}

std::string names(std::span<const std::string> files) {
    std::string text;
    // Seven files give five names and "and 2 more".
    for (std::size_t i = 0; i < files.size() && i < kNamedAtMost; ++i) text += (i == 0 ? "" : ", ") + files[i];
    if (files.size() > kNamedAtMost) text += " and " + std::to_string(files.size() - kNamedAtMost) + " more";
    return text;
}

// Only the upper end carries the sign, giving "1.2 to 3.4 %". Without a range the text is empty,
// so it can be appended as it is.
std::string rangeText(const std::optional<Range>& r) {
    return r ? " (95 % range " + fixedText(r->low * 100.0, 1) + " to " + percent(r->high) + ")" : std::string();
}

std::string projectionText(const Projection& p) {
    const std::string share = fixedText(p.percent, 0) + " %";
    // No date here means the line gets there too late, counted from the last log and not from the
    // first.
    if (!p.at) return "does not reach " + share + " within " + fixedText(kFarthestProjectionYears, 0) + " years";
    std::string text = (p.passed ? "passed " : "reaches ") + share + " about " + logDate(*p.at) + " (95 % range " +
                       (p.earliest ? logDate(*p.earliest) : std::string("?")) + " to " +
                       (p.latest ? logDate(*p.latest)
                                 : "later than " + fixedText(kFarthestProjectionYears, 0) + " years on") +
                       ")";
    // The miles are a forecast, so they are left out for a share already passed.
    if (p.odometerMiles && !p.passed) text += " near " + fixedText(*p.odometerMiles, 0) + " miles";
    return text;
}

// The logs that gave no trend a point, and why, in one clause.
struct Unused {
    std::size_t shallowCharges = 0;  // no capacity estimate
    std::size_t quietRides = 0;      // no resistance estimate
    std::size_t leftOut = 0;         // named one by one
};

// Builds the text in a fixed order: capacity, resistance, weakest module, the count of logs, then
// each reason for leaving one out. A trend's own text is used only when StickHealth holds no
// figure for it.
std::string verdictOf(const StickHealth& s, const Trend& capacity, const Trend& resistance, const Unused& unused) {
    std::string v;
    const auto sentence = [&v](const std::string& text) { v += (v.empty() ? "" : " ") + text; };
    // Comes first because trendOf gives no sentence of its own for too few points.
    if (s.usableCharges < kLeastCharges) {
        sentence("Only " + plural(s.usableCharges, "usable charge") + ": a capacity trend needs at least " +
                 std::to_string(kLeastCharges) + " charges that each raised the state of charge by " +
                 fixedText(kLeastSocRise, 0) + " points or more.");
    } else if (!capacity.none.empty()) {
        sentence(capacity.none);
    } else if (s.capacity && s.capacityNowPercent && s.fadePerYear) {
        sentence("Capacity now " + fixedText(*s.capacityNowPercent, 1) + " % of the first months' (" +
                 fixedText(s.capacity->at(0.0), 1) + " Ah then, " + fixedText(s.capacity->at(s.lastYears), 1) +
                 " Ah now; the reference is the pack as this stick's first logs found it, not a new pack), fading " +
                 percent(*s.fadePerYear) + " a year" + rangeText(s.fadeRange) + ": " + fadeJudgement(*s.fadePerYear) +
                 ".");
        // The lower threshold is tested first, so 65 % gets the sentence for 70 % alone and 75 %
        // the one for 80 %.
        if (*s.capacityNowPercent < kWarrantyLowPercent)
            sentence("Below " + fixedText(kWarrantyLowPercent, 0) +
                     " % of the first months' capacity: past the thresholds warranties are commonly written "
                     "against.");
        else if (*s.capacityNowPercent < kWarrantyHighPercent)
            sentence("Below " + fixedText(kWarrantyHighPercent, 0) +
                     " % of the first months' capacity: past the higher of the thresholds warranties are commonly "
                     "written against.");
        if (!s.projections.empty()) {
            std::string parts;
            for (const Projection& p : s.projections) parts += (parts.empty() ? "" : "; ") + projectionText(p);
            sentence("On this trend the capacity " + parts + ".");
        } else if (!s.noProjection.empty()) {
            sentence("No projection to " + fixedText(kWarrantyHighPercent, 0) + " % and " +
                     fixedText(kWarrantyLowPercent, 0) + " %: " + s.noProjection + ".");
        }
    } else if (capacity.line) {
        // The line leaves what a pack can have: below nothing, or above its
        // first months' by more than the charges scatter about it.
        sentence("The charges' trend gives no capacity now a pack can have (" +
                 fixedText(capacity.line->at(s.lastYears), 1) + " Ah against " + fixedText(capacity.line->at(0.0), 1) +
                 " Ah in the first months, the charges within " + fixedText(capacity.spread, 1) +
                 " Ah of it): no capacity now is given.");
    }
    if (s.resistance && s.risePerYear) {
        sentence("Internal resistance " + fixedText(s.resistance->at(s.lastYears), 1) + " mOhm now, rising " +
                 percent(*s.risePerYear) + " a year" + rangeText(s.riseRange) + ".");
    } else if (!resistance.none.empty()) {
        sentence(resistance.none);
    } else if (resistance.line) {
        sentence("The rides' trend gives no resistance now a pack can have (" +
                 fixedText(resistance.line->at(s.lastYears), 1) + " mOhm): no resistance now is given.");
    } else {
        // Reached when there is neither a line nor a reason from trendOf, as with fewer than three
        // rides.
        sentence("Too few rides with a resistance estimate for a trend.");
    }
    if (s.weakestModule)
        sentence("Module " + std::to_string(*s.weakestModule) + " is the weakest most often (lowest at the end of " +
                 std::to_string(s.weakestCount) + " of " + std::to_string(s.weakestOf) + " logs).");
    std::string others;
    // The first part opens with a colon and later ones with a comma; a count of 0 adds nothing.
    // Two shallow charges and one log left out give ": 2 charges without ..., 1 left out as said
    // below".
    const auto other = [&others](std::size_t n, const std::string& what) {
        if (n > 0) others += (others.empty() ? ": " : ", ") + std::to_string(n) + " " + what;
    };
    other(unused.shallowCharges, std::string(unused.shallowCharges == 1 ? "charge" : "charges") +
                                     " without a capacity estimate (a rise under " + fixedText(kLeastSocRise, 0) +
                                     " points, or no battery data)");
    other(unused.quietRides, std::string(unused.quietRides == 1 ? "ride" : "rides") +
                                 " without a resistance estimate (current spanning under " +
                                 fixedText(kLeastCurrentSpan, 0) + " A, or no battery data)");
    other(unused.leftOut, "left out as said below");
    // The three counts in `unused` add up to logsListed minus logsUsed, because stickHealth puts
    // each listed log in exactly one of them or uses it. A new way to skip a log must raise one of
    // them too, or the sentence stops adding up.
    sentence("From " + plural(s.usableCharges, "charge") + " and " + plural(s.usableRides, "ride") + " over " +
             fixedText(s.months, 1) + " months" +
             (s.miles ? " and " + fixedText(*s.miles, 0) + " miles" : std::string()) + ": " +
             std::to_string(s.logsUsed) + " of " + plural(s.logsListed, "log") + " listed gave a trend a point" +
             (s.logsUsed < s.logsListed ? "; the other " + std::to_string(s.logsListed - s.logsUsed) + others
                                        : std::string()) +
             ".");
    for (const std::string& why : s.leftOut) sentence("Left out: " + why + ".");
    return v;
}

// The fade per year a slope gives, each slope with the line it draws.
std::optional<Range> fadeRange(std::span<const Point> points, const SlopeRange& slopes, double sign) {
    // Each end of the slope range gets its own line, because a fraction per year must be taken of
    // that line's own intercept. `sign` is -1 for capacity, so a falling line gives a positive
    // fade, and 1 for resistance.
    const std::optional<Line> low = lineWithSlope(points, slopes.low);
    const std::optional<Line> high = lineWithSlope(points, slopes.high);
    // Written as "not above 0" so that a NaN intercept is refused along with 0 and negative ones.
    if (!low || !high || !(low->intercept > 0.0) || !(high->intercept > 0.0)) return std::nullopt;
    const double a = sign * low->slope / low->intercept;
    const double b = sign * high->slope / high->intercept;
    // The sign can swap the ends. Capacity slopes of -3 and -1 Ah a year with intercepts of 100
    // and 98 Ah give fades of 0.030 and 0.010, so the lower slope is the higher fade.
    return Range{std::min(a, b), std::max(a, b)};
}

// Fills either `projections` or `noProjection`. With no stated capacity it leaves both empty, as
// verdictOf then says why there is no capacity.
void project(StickHealth& s) {
    if (!s.capacity || !s.fadePerYear || !s.firstSeconds) return;
    if (s.usableCharges < kLeastProjectionCharges) {
        s.noProjection = "not enough data (" + plural(s.usableCharges, "usable charge") + ", " +
                         std::to_string(kLeastProjectionCharges) + " needed)";
        return;
    }
    if (s.months < kLeastProjectionMonths) {
        s.noProjection = "not enough data (the logs span " + fixedText(s.months, 1) + " months, " +
                         fixedText(kLeastProjectionMonths, 0) + " needed)";
        return;
    }
    // Without a fade the line never falls to a lower share, and the division below would have no
    // meaning.
    if (!(*s.fadePerYear > 0.0)) {
        s.noProjection = "the capacity shows no fade";
        return;
    }
    // The moment a fade reaches a share, on the logs' clock, or none if it never does or does so
    // too late. It may lie before the last log.
    const auto when = [&](double fade, double share) -> std::optional<std::int64_t> {
        if (!(fade > 0.0)) return std::nullopt;
        // The line is first * (1 - fade * years), solved for years. A fade of 0.04 reaches 80 %
        // after 0.2 / 0.04 = 5 years from the first log.
        const double years = (1.0 - share) / fade;
        if (years - s.lastYears > kFarthestProjectionYears) return std::nullopt;
        return *s.firstSeconds + static_cast<std::int64_t>(std::llround(years * kSecondsPerYear));
    };
    for (const double percent : {kWarrantyHighPercent, kWarrantyLowPercent}) {
        const double share = percent / 100.0;
        Projection p;
        p.percent = percent;
        p.at = when(*s.fadePerYear, share);
        const double years = (1.0 - share) / *s.fadePerYear;
        p.passed = years <= s.lastYears;
        if (s.fadeRange) {
            // The fastest fade arrives first, so the high end of the range gives the earliest
            // date.
            p.earliest = when(s.fadeRange->high, share);
            p.latest = when(s.fadeRange->low, share);
        }
        // Carries the stick's average pace on from its highest odometer. With 24000 miles in 2
        // years and the share reached at year 5, it adds 12000 * 3 = 36000 miles. Logs that all
        // start at one moment give no pace, and lastYears of 0 must not be divided by.
        if (p.at && s.miles && s.lastOdometerMiles && s.lastYears > 0.0)
            p.odometerMiles = *s.lastOdometerMiles + *s.miles / s.lastYears * (years - s.lastYears);
        s.projections.push_back(p);
    }
}

// The start (seconds) of the logs the stick's time is taken from: those in
// the largest run of logs with no gap of kFarApartDays between neighbours.
// A run as large as the largest leaves every log in.
std::vector<bool> farApart(std::span<const NamedHealth> logs, const std::vector<bool>& counted) {
    std::vector<std::size_t> order;
    // Logs without a readable start take no part and so are not set apart here; stickHealth deals
    // with them when it needs a point in time.
    for (std::size_t i = 0; i < logs.size(); ++i)
        if (counted[i] && logs[i].health.startSeconds) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return *logs[a].health.startSeconds < *logs[b].health.startSeconds;
    });
    std::vector<std::size_t> runOf(logs.size(), 0);
    std::vector<std::size_t> runSizes;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Only neighbours in time are compared, so a stick in steady use for many years stays one
        // run. Starts at days 0, 300, 600 and 1100 have gaps of 300, 300 and 500 days: a run of
        // three, and one log alone.
        const bool gap = k > 0 &&
                         static_cast<double>(*logs[order[k]].health.startSeconds -
                                             *logs[order[k - 1]].health.startSeconds) > kFarApartDays * kSecondsPerDay;
        if (k == 0 || gap) runSizes.push_back(0);
        runOf[order[k]] = runSizes.size() - 1;
        ++runSizes.back();
    }
    std::vector<bool> apart(logs.size(), false);
    // Also covers no dated logs at all, where there would be no largest run to read below.
    if (runSizes.size() < 2) return apart;
    const auto largest = std::max_element(runSizes.begin(), runSizes.end());
    // Two runs of equal size give no hint which of them has the right clock.
    if (std::count(runSizes.begin(), runSizes.end(), *largest) > 1) return apart;
    const auto main = static_cast<std::size_t>(largest - runSizes.begin());
    for (const std::size_t i : order) apart[i] = runOf[i] != main;
    return apart;
}

// The model most of the logs are read with (the lowest of equals).
std::optional<int> stickModel(std::span<const NamedHealth> logs) {
    // Copies are not counted, so a log backed up several times cannot outvote the others.
    std::map<int, std::size_t> count;
    for (const NamedHealth& log : logs)
        if (log.health.model && log.sameBytesAs.empty()) ++count[*log.health.model];
    std::optional<int> model;
    std::size_t most = 0;
    // The map goes through the models in rising order and only a larger count replaces the choice,
    // which is what makes the lowest win a tie.
    for (const auto& [m, n] : count) {
        if (n > most) {
            most = n;
            model = m;
        }
    }
    return model;
}

}  // namespace

StickHealth stickHealth(std::span<const NamedHealth> logs, std::span<const std::string> beyondLimit) {
    StickHealth s;
    s.setApart.assign(logs.size(), {});
    // The stick's own logs: each of its bytes once, of its model, in its time.
    std::vector<bool> counted(logs.size(), true);
    const std::optional<int> model = stickModel(logs);
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const LogHealth& h = logs[i].health;
        // A copy keeps this reason even if its model differs too. A log whose model is unknown is
        // not set apart for it.
        if (!logs[i].sameBytesAs.empty()) {
            s.setApart[i] = "the same bytes as " + logs[i].sameBytesAs + ": counted once";
        } else if (model && h.model && *h.model != *model) {
            s.setApart[i] = "a log of vehicle model " + std::to_string(*h.model) + ", the stick's others are model " +
                            std::to_string(*model);
        }
        counted[i] = s.setApart[i].empty();
    }
    // Runs after copies and other models are out, so they cannot shape the runs, and before the
    // time span is taken, since one wrong clock would stretch lastYears and shift every point.
    const std::vector<bool> apart = farApart(logs, counted);
    for (std::size_t i = 0; i < logs.size(); ++i) {
        if (!apart[i]) continue;
        s.setApart[i] = "its date " + logs[i].health.start.substr(0, 10) +
                        " lies far from the stick's other logs (a clock reset or set wrong?)";
        counted[i] = false;
    }
    for (std::size_t i = 0; i < logs.size(); ++i)
        if (!s.setApart[i].empty()) s.leftOut.push_back(logs[i].fileName + ": " + s.setApart[i]);

    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
    std::optional<double> lowOdometer;
    std::optional<double> highOdometer;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const LogHealth& h = logs[i].health;
        if (!counted[i]) continue;
        if (h.startSeconds) {
            // value_or starts the range with the first dated log's own value, so no made-up
            // starting number can end up in it.
            first = std::min(first.value_or(*h.startSeconds), *h.startSeconds);
            last = std::max(last.value_or(*h.startSeconds), *h.startSeconds);
        }
        // An implausible log still lends its start to the time span, but not its odometer to the
        // miles.
        if (h.odometerMiles && !h.implausible) {
            // The odometer is the reading at the log's start: 1000 miles with a distance of 30
            // ends at 1030. A log without a distance ends where it began.
            const double end = *h.odometerMiles + h.distanceMiles.value_or(0.0);
            lowOdometer = std::min(lowOdometer.value_or(*h.odometerMiles), *h.odometerMiles);
            highOdometer = std::max(highOdometer.value_or(end), end);
        }
    }
    if (lowOdometer && highOdometer) s.miles = *highOdometer - *lowOdometer;
    s.lastOdometerMiles = highOdometer;
    s.firstSeconds = first;
    // The span covers every counted log with a start, including those that give no point, so "now"
    // can lie later than the last point of a trend.
    if (first && last) {
        s.lastYears = static_cast<double>(*last - *first) / kSecondsPerYear;
        s.months = s.lastYears * kMonthsPerYear;
    }

    std::vector<Point> capacity;
    std::vector<Point> resistance;
    std::map<int, std::size_t> weakest;
    s.logsListed = logs.size();
    Unused unused;
    // Starts with the logs set apart above, whose reasons are already in s.leftOut, so the loop
    // below passes over them without counting.
    for (const bool c : counted) unused.leftOut += c ? 0 : 1;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const NamedHealth& log = logs[i];
        const LogHealth& h = log.health;
        if (!counted[i]) continue;
        // Counted before the checks on usability, so a log that gives no trend a point still has
        // its say on the weakest module.
        if (h.weakest) {
            ++weakest[h.weakest->module];
            ++s.weakestOf;
        }
        const bool charge = h.kind == HealthKind::Charge;
        // A ride that did not end well matters here only if it has a resistance estimate; without
        // one it gives no point anyway and goes on to the checks below.
        if (h.end != LogOutcome::Ok && (charge || h.resistanceMohm)) {
            ++unused.leftOut;
            // A charge cut short shows a rise and an inflow that do not belong together.
            s.leftOut.push_back(log.fileName + (h.end == LogOutcome::Damaged
                                                    ? std::string(": the log is damaged, so its ") +
                                                          (charge ? "charge" : "ride") + " is not whole"
                                                    : std::string(": the log could not be read")));
            continue;
        }
        if (h.implausible) {
            ++unused.leftOut;
            s.leftOut.push_back(log.fileName + ": " + h.note);
            continue;
        }
        if (!h.capacityAh && !h.resistanceMohm) {
            ++(charge ? unused.shallowCharges : unused.quietRides);
            continue;
        }
        if (!h.startSeconds || !first) {
            ++unused.leftOut;
            s.leftOut.push_back(log.fileName + ": its start time cannot be read");
            continue;
        }
        ++s.logsUsed;
        // The same zero as lastYears, so line->at(s.lastYears) is the value at the last counted
        // log.
        const double years = static_cast<double>(*h.startSeconds - *first) / kSecondsPerYear;
        if (h.capacityAh) capacity.push_back({years, *h.capacityAh});
        if (h.resistanceMohm) resistance.push_back({years, *h.resistanceMohm});
    }
    s.usableCharges = capacity.size();
    s.usableRides = resistance.size();
    const Trend capacityTrend = trendOf(capacity, "charge");
    // A line that leaves what a pack can have is neither stated nor drawn.
    if (const std::optional<Line>& line = capacityTrend.line; line && line->intercept > 0.0) {
        const double now = line->at(s.lastYears);
        // A pack may seem to gain a little through scatter. With 100 Ah at first and a spread of 2
        // Ah, 101.5 Ah now is kept and shows as a negative fade, while 103 Ah is refused. Refusal
        // leaves s.capacity empty, which sends verdictOf to its sentence about an impossible
        // trend.
        if (now > 0.0 && now <= line->intercept + capacityTrend.spread) {
            s.capacity = line;
            // A slope of -3 Ah a year from 100 Ah is a fade of 0.03.
            s.fadePerYear = -line->slope / line->intercept;
            s.capacityNowPercent = now / line->intercept * 100.0;
            if (capacityTrend.slopes) s.fadeRange = fadeRange(capacity, *capacityTrend.slopes, -1.0);
        }
    }
    const Trend resistanceTrend = trendOf(resistance, "ride");
    // Unlike the capacity this has no upper bound: the line only has to be above 0 at both the
    // first and the last log.
    if (const std::optional<Line>& line = resistanceTrend.line;
        line && line->intercept > 0.0 && line->at(s.lastYears) > 0.0) {
        s.resistance = line;
        s.risePerYear = line->slope / line->intercept;
        if (resistanceTrend.slopes) s.riseRange = fadeRange(resistance, *resistanceTrend.slopes, 1.0);
    }
    // Modules come in rising order and a tie does not replace the choice, so the lowest number
    // wins.
    for (const auto& [module, count] : weakest) {
        if (count > s.weakestCount) {
            s.weakestCount = count;
            s.weakestModule = module;
        }
    }
    // Added after the counting, since these logs are not in `logs` and belong neither to
    // logsListed nor to the number left out of it.
    if (!beyondLimit.empty())
        s.leftOut.push_back(plural(beyondLimit.size(), "log") + " past the list's limit (" + names(beyondLimit) +
                            "): the figures \"now\" are those of the last log listed, which may be older than the "
                            "stick's newest");
    // Must come before verdictOf, which prints the projections or the reason for having none.
    project(s);
    s.verdict = verdictOf(s, capacityTrend, resistanceTrend, unused);
    return s;
}

// Both limits belong to the middle band: exactly 0.03 and exactly 0.08 are "faster than usual". A
// negative fade, a capacity that seems to rise, falls in the usual band.
std::string fadeJudgement(double fadePerYear) {
    const auto whole = [](double fraction) { return fixedText(fraction * 100.0, 0); };
    if (fadePerYear < kUsualFadePerYear)
        return "within what such packs usually lose (under " + whole(kUsualFadePerYear) + " % a year)";
    if (fadePerYear <= kHighFadePerYear)
        return "faster than usual (" + whole(kUsualFadePerYear) + " to " + whole(kHighFadePerYear) + " % a year)";
    return "worth a dealer's look (above " + whole(kHighFadePerYear) + " % a year)";
}

std::string logDate(std::int64_t seconds) {
    using namespace std::chrono;
    // The logs' clock counts from 2000-01-01.
    const year_month_day ymd{floor<days>(sys_days{year{2000} / January / 1} + std::chrono::seconds(seconds))};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

}  // namespace strovik::health
