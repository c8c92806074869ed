/*
 * Builds one stick's battery report as HTML, either as a whole page or as the body alone for use
 * inside another page. A Page object first takes the time span and the usage figures from the
 * input, then runs one method per section, and these append to a shared string in page order. The
 * figures come ready-made from the health code; what is worked out here is mostly medians, counts,
 * dates and wording. Missing values show as blank cells or a phrase instead of a number. Text from
 * the logs is escaped where it enters the HTML, while helpers that take HTML insert it unchanged.
 */
#include "core/report/report_page.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "core/format/fixed_text.hpp"
#include "core/health/stick_usage.hpp"
#include "core/log/model_layout.hpp"
#include "core/report/html_text.hpp"
#include "core/text/windows_1252.hpp"
#include "core/report/page_style.hpp"
#include "core/report/svg_plot.hpp"

namespace strovik::report {

namespace {

// A year of 365.25 days, 31,557,600 seconds. trendOf uses it to turn a span of time stamps into
// the years a fitted line is read at.
constexpr double kSecondsPerYear = 365.25 * 86400.0;

// A missing value becomes empty text, which leaves a table cell blank and so keeps "not measured"
// apart from a measured 0.
std::string fixedOr(const std::optional<double>& value, int decimals) {
    return value ? fixedText(*value, decimals) : std::string();
}

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Takes its own copy because it sorts. An odd count gives the middle value, an even one the mean
// of the two middle ones: 1, 3, 4, 10 gives (3 + 4) / 2 = 3.5. An empty list gives nothing, which
// fixedOr then prints as a blank.
std::optional<double> median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// The page's facts about the logs, taken once.
struct Span {
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
};

// Joins names and health figures by index, so logs and read must list the same logs in the same
// order. If one list is longer, its surplus is left out.
health::StickUsage usageOf(const ReportInput& in) {
    std::vector<health::NamedHealth> named;
    for (std::size_t i = 0; i < in.logs.size() && i < in.read.size(); ++i)
        named.push_back({in.logs[i].fileName, in.read[i].health, {}});
    return health::stickUsage(named, in.stick);
}

// The share is a fraction: 0.85 prints as "85 %".
std::string percentOf(const std::optional<double>& share) {
    return share ? fixedText(*share * 100.0, 0) + " %" : std::string("not known");
}

// The earliest and latest start among the logs, whatever order they come in. Logs without a start
// are passed over. Both ends are set by the same log the first time round, so first and last are
// either both present or both empty; code that has checked first may read last.
Span spanOf(std::span<const ReportLog> read) {
    Span s;
    for (const ReportLog& log : read) {
        if (!log.health.startSeconds) continue;
        const std::int64_t t = *log.health.startSeconds;
        s.first = std::min(s.first.value_or(t), t);
        s.last = std::max(s.last.value_or(t), t);
    }
    return s;
}

// One report in the making. The sections share html_ and append to it, so the order of calls is
// the order on the page. Finishing moves html_ out, so a Page serves for one call of make or body.
// It keeps a reference to the input, which has to outlive it.
class Page {
public:
    explicit Page(const ReportInput& in) : in_(in), span_(spanOf(in.read)), usage_(usageOf(in)) {}

    std::string make() {
        html_ = pageStart(title());
        // The head must already be in html_ here: body appends to the same string and returns all
        // of it, head included.
        html_ += body();
        html_ += kPageEnd;
        return std::move(html_);
    }

    // Called directly, this gives the sections without a head or page end, which is what a fleet
    // page nests. Some sections depend on figures taken in the constructor, but none on another
    // section having run, so the sequence matters to the reader alone.
    std::string body() {
        heading();
        bike();
        verdict();
        plots();
        periods();
        weakest();
        usage();
        faults();
        howMeasured();
        fingerprint();
        appendix();
        return std::move(html_);
    }

private:
    // The VIN is decoded but not escaped, because pageStart escapes the title. Using logTextHtml
    // here would escape it twice, and an & in the log would show as "&amp;" in the title.
    std::string title() const {
        std::string t = "Battery report";
        if (!in_.bike.vins.empty()) t += " " + text::windows1252ToDisplayUtf8(in_.bike.vins.front());
        return t;
    }

    std::string dateOf(std::optional<std::int64_t> t) const { return t ? dateText(*t) : std::string("unknown"); }

    double months() const { return in_.stick.months; }

    void heading() {
        html_ += "<h1>Battery report</h1>\n<p class=\"sub\">";
        if (in_.bike.vins.empty())
            html_ += "The logs carry no whole VIN.";
        else
            html_ += "VIN " + logTextHtml(in_.bike.vins.front());
        html_ += " &middot; " + plural(in_.logs.size(), "log", "logs") + " from " + dateOf(span_.first) + " to " +
                 dateOf(span_.last) + " &middot; ";
        if (in_.date)
            html_ += "dated " + escapeHtml(*in_.date);
        else
            html_ += "undated: made from the logs alone";
        html_ += "</p>\n";
    }

    // Both label and value go in as they are. Callers escape what comes from logs or from the user
    // before passing it, and may therefore pass markup such as a span.
    void row(std::string_view label, const std::string& valueHtml) {
        html_ += "<tr><th>";
        html_ += label;
        html_ += "</th><td>" + valueHtml + "</td></tr>\n";
    }

    std::string firmwareHtml(const std::vector<std::string>& texts) const {
        std::string s;
        for (const std::string& t : texts) s += (s.empty() ? "" : " &middot; ") + logTextHtml(t);
        return s;
    }

    // The facts table. Where the logs disagree or say nothing, the row says so: several VINs are
    // listed together with a warning, and an empty list gets a phrase in place of a value. The
    // model row has no such phrase and stays blank when no model is known.
    void bike() {
        const BikeFacts& b = in_.bike;
        html_ += "<h2>The bike</h2>\n<table class=\"facts\">\n";
        std::string vins;
        for (const std::string& v : b.vins) vins += (vins.empty() ? "" : ", ") + logTextHtml(v);
        if (b.vins.size() > 1) vins += " <span class=\"warn\">(the logs name more than one VIN)</span>";
        row("VIN", vins.empty() ? std::string("none: no log carries a whole VIN") : vins);
        std::string models;
        // The pack's make-up is looked up from the model number, so the row shows modules and
        // cells that the layout table gives, not ones counted in the logs.
        for (const int m : b.models) {
            const ModelLayout layout = modelLayout(m);
            models += (models.empty() ? "" : ", ") + std::to_string(m) + " (" + std::to_string(layout.modulesPerPack) +
                      " modules of " + std::to_string(layout.cellsPerModule) + " cells)";
        }
        row("Vehicle model", models);
        std::string firmware = firmwareHtml(b.lastFirmware);
        // Both firmware lists are shown when the first log's differs from the last's. An empty
        // first list is not treated as a change, so a stick whose early logs lack the record shows
        // just the last firmware.
        if (!b.firstFirmware.empty() && b.firstFirmware != b.lastFirmware)
            firmware = "first log: " + firmwareHtml(b.firstFirmware) + "; last log: " + firmware;
        row("Firmware", firmware.empty() ? std::string("no firmware record") : firmware);
        std::string odometer = "not in the logs";
        // Both readings are needed, since the distance is their difference: 100.0 and 350.4 miles
        // give 250 miles on this stick. With one missing the row falls back to "not in the logs".
        if (b.firstOdometerMiles && b.lastOdometerMiles)
            odometer = fixedText(*b.firstOdometerMiles, 1) + " mi at the first log, " +
                       fixedText(*b.lastOdometerMiles, 1) + " mi at the end of the last (" +
                       fixedText(*b.lastOdometerMiles - *b.firstOdometerMiles, 0) + " mi on this stick)";
        row("Odometer", odometer);
        row("Period", dateOf(span_.first) + " to " + dateOf(span_.last) + " (" + fixedText(months(), 1) + " months)");
        std::size_t charges = 0;
        // Whatever is not a charge is counted as a ride below, so the two numbers add up to the
        // logs listed: 10 logs with 4 charges make 6 rides.
        for (const ride::BookLog& log : in_.logs) charges += log.kind == LogKind::Charge ? 1 : 0;
        row("Logs", plural(in_.logs.size(), "log", "logs") + " listed: " + plural(charges, "charge", "charges") + ", " +
                        plural(in_.logs.size() - charges, "ride", "rides") + "; " +
                        plural(in_.stick.usableCharges, "charge", "charges") + " measured the capacity, " +
                        plural(in_.stick.usableRides, "ride", "rides") + " the resistance (" +
                        std::to_string(in_.stick.logsUsed) + " of " + std::to_string(in_.stick.logsListed) +
                        " read gave a trend a point)");
        html_ += "</table>\n";
    }

    void verdict() {
        const health::StickHealth& s = in_.stick;
        html_ += "<h2>Verdict</h2>\n<div class=\"verdict\">\n";
        // A percent has to come with a capacity line: s.capacity is read below without a check of
        // its own. The intercept is the capacity at the first log and the value at lastYears the
        // capacity now, the two figures the percent compares.
        if (s.capacityNowPercent) {
            const double now = *s.capacityNowPercent;
            html_ += "<p>State of health: <span class=\"soh\">" + fixedText(now, 1) +
                     " %</span> of the capacity this stick's first months show (" +
                     fixedText(s.capacity->intercept, 1) + " Ah then, " + fixedText(s.capacity->at(s.lastYears), 1) +
                     " Ah now). The reference is the pack as the first logs found it, not a new pack.</p>\n";
            // The lower threshold comes first, since a value below it is also below the higher one
            // and would otherwise get the milder sentence. A value exactly on a threshold does not
            // count as below it.
            if (now < health::kWarrantyLowPercent)
                html_ += "<p class=\"warn\">Below " + fixedText(health::kWarrantyLowPercent, 0) +
                         " % of the first months' capacity: past the threshold warranties are commonly written "
                         "against.</p>\n";
            else if (now < health::kWarrantyHighPercent)
                html_ += "<p class=\"warn\">Below " + fixedText(health::kWarrantyHighPercent, 0) +
                         " % of the first months' capacity: past the higher of the thresholds warranties are commonly "
                         "written against (" +
                         fixedText(health::kWarrantyHighPercent, 0) + " % and " +
                         fixedText(health::kWarrantyLowPercent, 0) + " %).</p>\n";
        } else {
            html_ += "<p>State of health: <span class=\"soh\">not measured</span></p>\n";
        }
        // Printed whether or not a percent was measured, so a stick without one still gets its
        // explanation. The verdict is taken as UTF-8, hence escapeHtml and not logTextHtml, which
        // would decode it as Windows-1252.
        html_ += "<p>" + escapeHtml(s.verdict) + "</p>\n</div>\n";
    }

    // A straight line needs two points, so it is read at the first and the last log's start. Year
    // 0 of the line is the first start: logs 63,115,200 seconds apart are read at 0 and at 2
    // years. Both ends of span_ are used unchecked; callers test span_.first and that the line
    // exists.
    TimeLine trendOf(const health::Line& line) const {
        const std::int64_t from = *span_.first;
        const std::int64_t to = *span_.last;
        const double years = static_cast<double>(to - from) / kSecondsPerYear;
        return {{from, line.at(0.0)}, {to, line.at(years)}};
    }

    // Collects one figure from the logs as points in time. The caller passes a function that picks
    // the figure and returns nothing when a log lacks it; such logs, and those without a start,
    // give no point. That is how ride figures and charge figures can be drawn from the same list.
    template <typename Take>
    std::vector<TimePoint> pointsOf(Take take) const {
        std::vector<TimePoint> points;
        for (const ReportLog& log : in_.read)
            if (log.health.startSeconds)
                if (const std::optional<double> v = take(log.health)) points.push_back({*log.health.startSeconds, *v});
        // Points are put in time order, as read may follow another order. The sort is stable, so
        // logs with the same start keep the order in which they were read.
        std::stable_sort(points.begin(), points.end(),
                         [](const TimePoint& a, const TimePoint& b) { return a.seconds < b.seconds; });
        return points;
    }

    void plots() {
        const health::StickHealth& s = in_.stick;
        html_ += "<h2>Over time</h2>\n<div class=\"plots\">\n";
        PlotData capacity{"Capacity estimate of each charge",
                          "Ah",
                          0,
                          pointsOf([](const health::LogHealth& h) { return h.capacityAh; }),
                          std::nullopt,
                          {}};
        // The trend needs dates as well as a fitted line, so both are tested before trendOf reads
        // them.
        if (s.capacity && span_.first) {
            capacity.trend = trendOf(*s.capacity);
            // The levels are shares of the first months' capacity, in Ah: from 50 Ah, a threshold
            // of 80 draws its line at 40 Ah. The labels are written out by hand, so changing
            // either warranty constant means changing its label here too.
            capacity.levels = {{s.capacity->intercept * health::kWarrantyHighPercent / 100.0, "80 %"},
                               {s.capacity->intercept * health::kWarrantyLowPercent / 100.0, "70 %"}};
        }
        PlotData resistance{"Internal resistance of each ride",
                            "mOhm",
                            0,
                            pointsOf([](const health::LogHealth& h) { return h.resistanceMohm; }),
                            std::nullopt,
                            {}};
        if (s.resistance && span_.first) resistance.trend = trendOf(*s.resistance);
        const PlotData endImbalance{"Cell imbalance at the end of each charge",
                                    "mV",
                                    0,
                                    pointsOf([](const health::LogHealth& h) { return h.endImbalanceMv; }),
                                    std::nullopt,
                                    {}};
        const PlotData loadImbalance{"Largest cell imbalance under load",
                                     "mV",
                                     0,
                                     pointsOf([](const health::LogHealth& h) { return h.maxImbalanceMv; }),
                                     std::nullopt,
                                     {}};
        const PlotData efficiency{"Energy per mile of each ride",
                                  "Wh/mi",
                                  0,
                                  pointsOf([](const health::LogHealth& h) { return h.efficiencyWhPerMile; }),
                                  std::nullopt,
                                  {}};
        PlotData limit{"Discharge current limit (SOC 50 %+, 15-35 \u00b0C)",
                       "A",
                       0,
                       pointsOf([](const health::LogHealth& h) { return h.usage.currentLimitA; }),
                       std::nullopt,
                       {}};
        // This line comes from the usage figures and not from the stick's health, but it is drawn
        // over the same span.
        if (usage_.currentLimit && span_.first) limit.trend = trendOf(*usage_.currentLimit);
        // Six, two rows in print: the weakest module's gap is told in its own section.
        const PlotData* const all[] = {&capacity, &resistance, &limit, &endImbalance, &loadImbalance, &efficiency};
        // The array sets the order on the page. The three plots that can carry a trend come first,
        // and as the print style fits three to a row, they share the upper row.
        for (const PlotData* p : all) html_ += svgPlot(*p) + "\n";
        html_ += "</div>\n";
    }

    // Months while the stick is short, then quarters, then years: the
    // table stays within a dozen or so rows, and the report within two
    // printed pages.
    void periods() {
        // A stick of 12.5 months still gets monthly rows, one of 13 gets quarters and one of 49
        // gets years. The half month over a round figure lets a stick of twelve months and ten
        // days keep its monthly rows.
        const int perPeriod = months() <= 12.5 ? 1 : months() <= 48.5 ? 3 : 12;
        const char* name = perPeriod == 1 ? "Month" : perPeriod == 3 ? "Quarter" : "Year";
        struct Period {
            std::size_t charges = 0;
            std::size_t rides = 0;
            double miles = 0.0;
            std::vector<double> capacity, resistance, endImbalance, efficiency;
        };
        // The map sorts its keys as text. The year is padded to four digits and the month to two,
        // so text order is also date order; without the padding "2023-10" would come before
        // "2023-9". One run uses one form of key, so the forms do not mix.
        std::map<std::string, Period> table;
        for (const ReportLog& log : in_.read) {
            const health::LogHealth& h = log.health;
            // A log without a start belongs to no period and is left out, so the rows can add up
            // to fewer logs than the page lists.
            if (!h.startSeconds) continue;
            const std::string date = dateText(*h.startSeconds);
            // Relies on dateText giving the year in characters 0 to 3 and the month in 5 and 6. A
            // date of 2023-08-14 gives 2023 and 8, and then the key "2023-08", "2023 Q3" from (8 -
            // 1) / 3 + 1 = 3, or "2023". Another date layout would break the grouping or make stoi
            // throw.
            const int year = std::stoi(date.substr(0, 4));
            const int month = std::stoi(date.substr(5, 2));
            char key[32];
            if (perPeriod == 1)
                std::snprintf(key, sizeof key, "%04d-%02d", year, month);
            else if (perPeriod == 3)
                std::snprintf(key, sizeof key, "%04d Q%d", year, (month - 1) / 3 + 1);
            else
                std::snprintf(key, sizeof key, "%04d", year);
            // The first log of a period creates its row with zero counts. Periods in which nothing
            // was logged get no row, so the table can skip months.
            Period& p = table[key];
            if (h.kind == health::HealthKind::Charge) {
                ++p.charges;
                if (h.capacityAh) p.capacity.push_back(*h.capacityAh);
                if (h.endImbalanceMv) p.endImbalance.push_back(*h.endImbalanceMv);
            } else {
                ++p.rides;
                // Miles are added up while the other figures are kept for a median. A ride without
                // a distance adds 0 and still counts as a ride.
                p.miles += h.distanceMiles.value_or(0.0);
                if (h.resistanceMohm) p.resistance.push_back(*h.resistanceMohm);
                if (h.efficiencyWhPerMile) p.efficiency.push_back(*h.efficiencyWhPerMile);
            }
        }
        html_ += "<h2>By " +
                 std::string(perPeriod == 1   ? "month"
                             : perPeriod == 3 ? "quarter"
                                              : "year") +
                 "</h2>\n<table class=\"small\">\n<thead><tr><th>" + name +
                 "</th><th class=\"n\">Charges</th><th class=\"n\">Rides</th><th class=\"n\">Miles</th>"
                 "<th class=\"n\">Capacity (Ah)</th><th class=\"n\">Resistance (mOhm)</th>"
                 "<th class=\"n\">End imbalance (mV)</th><th class=\"n\">Wh/mi</th></tr></thead>\n<tbody>\n";
        // A period with no value for a column has an empty list there; median gives nothing and
        // the cell stays blank. A month of rides alone thus shows no capacity.
        for (const auto& [key, p] : table) {
            html_ += "<tr><td>" + key + "</td><td class=\"n\">" + std::to_string(p.charges) + "</td><td class=\"n\">" +
                     std::to_string(p.rides) + "</td><td class=\"n\">" + fixedText(p.miles, 0) +
                     "</td><td class=\"n\">" + fixedOr(median(p.capacity), 1) + "</td><td class=\"n\">" +
                     fixedOr(median(p.resistance), 1) + "</td><td class=\"n\">" + fixedOr(median(p.endImbalance), 0) +
                     "</td><td class=\"n\">" + fixedOr(median(p.efficiency), 0) + "</td></tr>\n";
        }
        html_ +=
            "</tbody>\n</table>\n<p class=\"small\">Each figure is the median of the period's logs that "
            "give it.</p>\n";
    }

    void weakest() {
        const health::StickHealth& s = in_.stick;
        html_ += "<h2>Weakest module</h2>\n<p>";
        // The paragraph is already open, so this early exit has to close it.
        if (!s.weakestModule) {
            html_ += "No module ended the logs below all the others.</p>\n";
            return;
        }
        const int module = *s.weakestModule;
        std::vector<double> gaps;
        std::optional<double> lastGap;
        for (const ReportLog& log : in_.read) {
            // Gaps are taken from logs that ended with this very module lowest; a log where
            // another module was lowest says nothing about it. Gaps of 2.0, 3.0 and 7.0 give a
            // median of 3.0 and a last gap of 7.0. "Last" means last in the order of read, so that
            // list has to run by date for the sentence to hold.
            if (log.health.weakest && log.health.weakest->module == module) {
                gaps.push_back(log.health.weakest->bySoc);
                lastGap = log.health.weakest->bySoc;
            }
        }
        html_ += "Module " + std::to_string(module) + " ended " + std::to_string(s.weakestCount) + " of " +
                 plural(s.weakestOf, "log", "logs") +
                 " that ended with one module lowest below all the others; its state of charge was then a median " +
                 fixedOr(median(gaps), 1) + " points below the mean of the others (" + fixedOr(lastGap, 1) +
                 " at the last such log).</p>\n";
    }

    // Rides and charges apart, and together.
    void usage() {
        const health::StickUsage& u = usage_;
        html_ +=
            "<h2>Usage</h2>\n<table class=\"small\">\n<thead><tr><th></th><th class=\"n\">Rides</th>"
            "<th class=\"n\">Charges</th><th class=\"n\">All</th></tr></thead>\n<tbody>\n";
        // Writes one row by calling value three times, for rides, charges and both together, so a
        // row is described once and its columns cannot drift apart. The label goes in as HTML,
        // which is why the labels below may use &deg;.
        auto line = [&](std::string_view label, auto value) {
            html_ += "<tr><td>";
            html_ += label;
            html_ += "</td><td class=\"n\">" + value(u.rides) + "</td><td class=\"n\">" + value(u.charges) +
                     "</td><td class=\"n\">" + value(u.all) + "</td></tr>\n";
        };
        using Totals = health::UsageTotals;
        line("Energy out of the battery (kWh)", [](const Totals& x) { return fixedText(x.kWhOut, 1); });
        line("Energy into the battery (kWh)", [](const Totals& x) { return fixedText(x.kWhIn, 1); });
        line("Charge out (Ah)", [](const Totals& x) { return fixedText(x.ahOut, 0); });
        line("Charge in (Ah)", [](const Totals& x) { return fixedText(x.ahIn, 0); });
        line("Minutes with the battery above 45 &deg;C",
             [](const Totals& x) { return fixedText(static_cast<double>(x.secondsAbove45) / 60.0, 0); });
        line("Minutes with the battery above 55 &deg;C",
             [](const Totals& x) { return fixedText(static_cast<double>(x.secondsAbove55) / 60.0, 0); });
        // Seconds are turned into a double before the division: 100 seconds are 1.67 minutes,
        // where whole-number division would cut them to 1 before fixedText could round.
        const auto minutes = [](std::uint64_t seconds) { return fixedText(static_cast<double>(seconds) / 60.0, 0); };
        html_ += "</tbody>\n</table>\n<p class=\"small\">Charges with charging current below 0 &deg;C: " +
                 std::to_string(u.coldCharges) + " (" + minutes(u.coldChargingSeconds) +
                 " minutes); above 45 &deg;C: " + std::to_string(u.hotCharges) + " (" + minutes(u.hotChargingSeconds) +
                 " minutes). Deep discharges (state of charge 5 % or less, or a cell below 3.0 V): " +
                 std::to_string(u.deepDischarges) + "; lowest state of charge " +
                 (u.lowestSoc ? fixedText(*u.lowestSoc, 0) + " %" : std::string("not read")) + ", lowest cell " +
                 (u.lowestCellVolts ? fixedText(*u.lowestCellVolts, 3) + " V" : std::string("not read")) +
                 ". Full equivalent cycles: " +
                 (u.cycles
                      ? fixedText(*u.cycles, 1) + " (the charge drawn out over the capacity the pack had at the time)"
                      : std::string("not known without a capacity trend")) +
                 ".</p>\n";
        // These two add paragraphs under the Usage heading and open no heading of their own, so
        // they have to stay directly after the table and its note.
        power();
        habits();
    }

    void power() {
        const health::StickUsage& u = usage_;
        html_ += "<p class=\"small\">";
        // The sentence needs the fitted line, the limit now and the yearly fade, so one missing
        // value switches to the other wording. That one still tells how many rides qualified,
        // which shows how far the stick is from a trend. The fade is a fraction: 0.03 prints as
        // 3.0 % a year.
        if (u.currentLimit && u.limitNowA && u.limitFadePerYear) {
            html_ += "Power: the battery granted " + fixedText(u.currentLimit->intercept, 0) +
                     " A in the first months and " + fixedText(*u.limitNowA, 0) + " A now (from " +
                     plural(u.currentLimits.size(), "ride", "rides") +
                     " at comparable conditions): its discharge current limit falls " +
                     fixedText(*u.limitFadePerYear * 100.0, 1) + " % of the first months' a year.";
        } else {
            html_ += "Power: no trend of the discharge current limit; " +
                     plural(u.currentLimits.size(), "ride", "rides") +
                     " reached comparable conditions (a trend needs 3 over 30 days or more).";
        }
        html_ += "</p>\n";
    }

    // Shares are printed next to the number of charges or rides they were taken over, so the
    // reader can judge how much they rest on. The two limits in the text come from the health
    // constants and follow them when they change, unlike the wording in howMeasured.
    void habits() {
        const health::StickUsage& u = usage_;
        html_ += "<p class=\"small\">Charging habits: " + percentOf(u.fullChargeShare) + " of " +
                 plural(u.chargesEnded, "charge", "charges") + " ended at " + fixedText(health::kFullChargePercent, 0) +
                 " % or more; between charges the state of charge fell " +
                 (u.meanDepthOfDischarge ? fixedText(*u.meanDepthOfDischarge, 0) + " points on average"
                                         : std::string("by an amount not known")) +
                 "; " + percentOf(u.lowStartRideShare) + " of " + plural(u.ridesStarted, "ride", "rides") +
                 " started below " + fixedText(health::kLowStartPercent, 0) + " %.</p>\n";
    }

    // Gathers the faults by their text over the logs read, then lists them in the order they first
    // turned up. Per fault it keeps the number of logs and the earliest and latest start.
    void faults() {
        struct Seen {
            std::size_t logs = 0;
            std::optional<std::int64_t> first, last;
            std::size_t order = 0;
        };
        std::map<std::string, Seen> seen;
        for (const ReportLog& log : in_.read) {
            for (const std::string& fault : log.faults) {
                auto [it, added] = seen.try_emplace(fault);
                // The size is taken after the insertion, so the first new fault gets 1, the next
                // 2. The map itself sorts by text and would lose this order.
                if (added) it->second.order = seen.size();
                // Counts entries, so the column is a number of logs as long as log.faults names a
                // fault once per log.
                ++it->second.logs;
                // A log without a start still counts but moves neither date. If no log with the
                // fault has one, both columns read "unknown".
                if (const auto t = log.health.startSeconds) {
                    it->second.first = std::min(it->second.first.value_or(*t), *t);
                    it->second.last = std::max(it->second.last.value_or(*t), *t);
                }
            }
        }
        html_ += "<h2>Faults the logs show</h2>\n";
        // Called before the empty check, so the insulation figure is shown on a stick without
        // faults too.
        insulation();
        if (seen.empty()) {
            html_ += "<p>None: no row of any log lists a fault.</p>\n";
            return;
        }
        std::vector<std::pair<std::string, Seen>> list(seen.begin(), seen.end());
        // Restores the order of first sight. If "B" turned up before "A", the map holds A first,
        // but B has order 1 and moves to the top. The order numbers are all different, so the sort
        // need not be stable.
        std::sort(list.begin(), list.end(),
                  [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        html_ +=
            "<table class=\"small\">\n<thead><tr><th>Fault (as the CSV lists it)</th><th class=\"n\">Logs</th>"
            "<th class=\"n\">Battery episodes</th><th>First</th><th>Last</th></tr></thead>\n<tbody>\n";
        for (const auto& [text, s] : list)
            html_ += "<tr><td>" + logTextHtml(text) + "</td><td class=\"n\">" + std::to_string(s.logs) +
                     "</td><td class=\"n\">" + batteryEpisodes(text) + "</td><td class=\"d\">" + dateOf(s.first) +
                     "</td><td class=\"d\">" + dateOf(s.last) + "</td></tr>\n";
        html_ += "</tbody>\n</table>\n";
    }

    // The lowest insulation resistance; the battery's fault episodes are a
    // column of the faults' table.
    void insulation() {
        if (usage_.lowestInsulationKohm)
            html_ += "<p>Lowest insulation resistance the battery measured: " +
                     fixedText(*usage_.lowestInsulationKohm, 0) + " kOhm.</p>\n";
    }

    // Matches the fault by its exact text against the battery's list. A fault that is not in that
    // list gives empty text and so a blank cell, which is not the same as 0 episodes.
    std::string batteryEpisodes(const std::string& fault) const {
        for (const health::BatteryFaultEpisodes& f : usage_.batteryFaults)
            if (f.name == fault) return std::to_string(f.episodes);
        return {};
    }

    void howMeasured() {
        html_ += "<h2>How measured, and how sure</h2>\n<ul class=\"how small\">\n";
        // The commas separate the items: adjacent literals join into one string, so a lost comma
        // would merge two sentences into one bullet. Limits such as 20 points, 50 A or 98 % are
        // typed into the prose, so a change to the measuring code has to be carried over here by
        // hand.
        const char* sentences[] = {
            "Capacity estimate (Ah): the charge current summed over each charge, divided by the rise of the state of "
            "charge, from charges that raised it by 20 points or more; the whole percents of the state of charge "
            "make one estimate good to a few percent.",
            "State of health: the fitted capacity at the last log as a share of the fitted capacity at the first, "
            "the line through the estimates being the median of the slopes of every pair (Theil-Sen), which a stray "
            "charge cannot swing; it needs at least 3 usable charges.",
            "Ranges and projection: each trend's 95 % range is Sen's interval, the pairwise slopes at the ranks "
            "Kendall's statistic sets about their median; the projection follows the capacity line to 80 % and "
            "70 % of the first months', its range from the fade's, and needs 5 usable charges over 3 months.",
            "Internal resistance (mOhm): the slope of the pack voltage (its cells added up) against the discharge "
            "current over each ride, the charge drawn held apart, from rides whose current spans 50 A or more.",
            "Cell imbalance (mV): the spread between the highest and the lowest cell the battery reports, at the "
            "end of each charge and at its largest while 50 A or more are drawn.",
            "Weakest module: the module whose state of charge ends a log below every other, with its distance to "
            "their mean.",
            "Energy per mile (Wh/mi): the battery's power summed second by second, less what regeneration returned, "
            "over the odometer's rise, from 0.1 mile on.",
            "Odometer and period: the odometer of the first and last rows and the time stamps of the logs, as the "
            "bike's clock wrote them.",
            "Faults: every entry the logs' fault records and drive-controller codes match, as the CSV's \"Fault "
            "Description\" column lists it.",
            "Energy and charge out and in: each row's power and current, weighing its share of its second, split "
            "by its own sign (within 1 %); full equivalent cycles: each log's charge out over the capacity the "
            "trend gives for its date.",
            "Minutes above 45 and 55 \u00b0C: seconds whose hottest module reads above them (within 2 %); charges "
            "below 0 or above 45 \u00b0C: a second of charging current with the coldest module below 0 or the "
            "hottest above 45 \u00b0C.",
            "Deep discharges: from a second at 5 % or less or with a cell below 3.0 V until a charge adds 10 points "
            "(one running into the next log counts once); battery episodes: a battery fault seen again within 10 "
            "seconds is one episode.",
            "Current limit: each ride's mean at 50 % or more and 15 to 35 \u00b0C, trended as the capacity (fade "
            "within a fifth); habits: a charge ending at 98 % or more is full, the depth is one charge's end less "
            "the next's start, a ride below 20 % started low.",
        };
        // The sentences are escaped, so they must be plain text. That is why the degree sign is
        // written as a character: "&deg;" would appear on the page letter by letter.
        for (const char* s : sentences) html_ += "<li>" + escapeHtml(s) + "</li>\n";
        html_ += "</ul>\n";
    }

    void fingerprint() {
        const Fingerprint& f = in_.fingerprint;
        std::uint64_t bytes = 0;
        std::size_t unreadable = 0;
        // Adds up the sizes of the logs that could be read and counts the others. An unreadable
        // log has no size and adds no bytes, but it still belongs to the number of logs shown.
        for (const LogPrint& log : f.logs) {
            if (log.file)
                bytes += log.file->size;
            else
                ++unreadable;
        }
        html_ += "<h2>Fingerprint</h2>\n<table class=\"facts small\">\n";
        row("Program", "strovik-cli " + escapeHtml(f.version));
        row("Logs read", plural(f.logs.size(), "log", "logs") + ", " + std::to_string(bytes) + " bytes" +
                             (unreadable > 0 ? ", " + std::to_string(unreadable) + " could not be read" : ""));
        // The digest is shown as it was handed in, not taken again. Nothing here sorts the logs
        // either: they have to be in file-name order when the fingerprint is made, or the
        // explanation below would not lead a reader to the same digest.
        row("SHA-256 of the set", "<span class=\"hash\">" + hexOf(f.ofSet) + "</span>");
        html_ +=
            "</table>\n<p class=\"small\">The set's SHA-256 is taken over one line per log in file-name order, "
            "&ldquo;NAME SIZE SHA-256&rdquo; ending in a line feed; the same logs give the same report, byte "
            "for byte.</p>\n<p class=\"small screen-note\">The table of every log and each log's SHA-256 "
            "follow on screen; they are left out of print to keep the report to two pages.</p>\n";
    }

    void appendix() {
        html_ +=
            "<div class=\"appendix\">\n<h2>Every log</h2>\n<table class=\"small\">\n<thead><tr><th>File</th>"
            "<th>Start</th><th class=\"n\">Odometer (mi)</th><th class=\"n\">Capacity (Ah)</th>"
            "<th class=\"n\">Resistance (mOhm)</th><th class=\"n\">End imb. (mV)</th>"
            "<th class=\"n\">Max imb. (mV)</th><th class=\"n\">Weakest</th><th class=\"n\">Wh/mi</th>"
            "<th>Read</th></tr></thead>\n<tbody>\n";
        // Goes by index over both lists, as usageOf does, and stops at the shorter one.
        for (std::size_t i = 0; i < in_.logs.size() && i < in_.read.size(); ++i) {
            const health::LogHealth& h = in_.read[i].health;
            std::string weak;
            // The module's number with its gap in brackets, such as "3 (4.5)"; blank when no
            // single module was lowest.
            if (h.weakest) weak = std::to_string(h.weakest->module) + " (" + fixedText(h.weakest->bySoc, 1) + ")";
            // The file name is taken as UTF-8 and merely escaped, while the start is the log's own
            // bytes and has to be decoded first.
            html_ += "<tr><td>" + escapeHtml(in_.logs[i].fileName) + "</td><td>" + logTextHtml(h.start) +
                     "</td><td class=\"n\">" + fixedOr(h.odometerMiles, 1) + "</td><td class=\"n\">" +
                     fixedOr(h.capacityAh, 2) + "</td><td class=\"n\">" + fixedOr(h.resistanceMohm, 1) +
                     "</td><td class=\"n\">" + fixedOr(h.endImbalanceMv, 0) + "</td><td class=\"n\">" +
                     fixedOr(h.maxImbalanceMv, 0) + "</td><td class=\"n\">" + weak + "</td><td class=\"n\">" +
                     fixedOr(h.efficiencyWhPerMile, 0) + "</td><td>" + std::string(ride::resultText(h.end)) +
                     "</td></tr>\n";
        }
        html_ +=
            "</tbody>\n</table>\n<h2>Each log's SHA-256</h2>\n<table class=\"small\">\n<thead><tr><th>File</th>"
            "<th class=\"n\">Bytes</th><th>SHA-256</th></tr></thead>\n<tbody>\n";
        // This table follows the fingerprint's list and not logs and read, so it shows just what
        // went into the set's digest, unreadable logs included.
        for (const LogPrint& log : in_.fingerprint.logs)
            html_ += "<tr><td>" + escapeHtml(log.fileName) + "</td><td class=\"n\">" +
                     (log.file ? std::to_string(log.file->size) : std::string("-")) + "</td><td class=\"hash\">" +
                     (log.file ? hexOf(log.file->digest) : std::string("could not be read")) + "</td></tr>\n";
        html_ += "</tbody>\n</table>\n</div>\n";
    }

    // A reference, not a copy. The one-line functions below build a Page and use it up within the
    // call, which keeps the input alive long enough.
    const ReportInput& in_;
    Span span_;
    // Worked out once in the constructor, because the plots, the usage section and the faults
    // section all read from it.
    health::StickUsage usage_;
    std::string html_;
};

}  // namespace

std::string reportPage(const ReportInput& input) { return Page(input).make(); }

// For pages that bring their own head and end, as the fleet page does.
std::string reportBody(const ReportInput& input) { return Page(input).body(); }

// Opens the page and leaves the body element open, so the caller has to finish with kPageEnd. The
// title is expected as plain UTF-8 and is escaped here; the style sheet goes in unescaped, since
// character references are not read inside a style element.
std::string pageStart(std::string_view title) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    html += escapeHtml(title);
    html += "</title>\n<style>\n";
    html += pageStyle();
    html += "</style>\n</head>\n<body>\n";
    return html;
}

}  // namespace strovik::report
