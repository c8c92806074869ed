/*
 * Builds a time plot as one string of SVG, and prints a time as a date. The plot is made in
 * passes: the ranges of time and value are gathered from the points, the trend and the levels,
 * then widened to whole months and round value steps, and two mappings turn times and values into
 * pixels. The ranges must be final before the first mapping is used, as ticks, levels, points and
 * trend all go through them. Elements are appended in painting order, so later ones lie over
 * earlier ones. Without points the function returns after the frame, before a range is needed.
 */
#include "core/report/svg_plot.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/report/html_text.hpp"

namespace strovik::report {

namespace {

// Margins in pixels around the frame: with a plot of 340 by 170 it runs from x 46 to 322 and from
// y 22 to 148.
constexpr double kLeft = 46.0;
constexpr double kRight = 18.0;  // room for half the last month label
constexpr double kTop = 22.0;
constexpr double kBottom = 22.0;

// A value that rounds to zero loses its sign: -0.04 at one decimal prints as "-0.0" and is
// returned as "0.0", while -0.06 stays "-0.1". Text beyond 47 characters is cut by snprintf.
std::string fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // "-0.0" and "0.0" are the same place: one text for both.
    if (std::string_view(text).find_first_not_of("-0.") == std::string_view::npos && text[0] == '-') return text + 1;
    return text;
}

// Coordinates are rounded to a tenth of a pixel, which keeps the text short and the same for equal
// input.
std::string px(double value) { return fixed(value, 1); }

struct YearMonth {
    int year = 2000;
    int month = 1;  // 1 to 12
};

// The log's clock is taken as it stands, with no time zone applied.
std::chrono::sys_seconds clockTime(std::int64_t seconds) {
    using namespace std::chrono;
    return sys_days{year{2000} / January / 1} + std::chrono::seconds(seconds);
}

// floor goes to the earlier day for times before 2000 as well: -1 second lies in 1999-12, where a
// plain cast towards zero would give 2000-01.
YearMonth monthOf(std::int64_t seconds) {
    using namespace std::chrono;
    const year_month_day ymd{floor<days>(clockTime(seconds))};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month()))};
}

// The first second of the month, so monthOf of the result gives the same month back. The month
// must be 1 to 12.
std::int64_t secondsAt(YearMonth m) {
    using namespace std::chrono;
    const sys_days day{year{m.year} / month{static_cast<unsigned>(m.month)} / 1};
    return duration_cast<std::chrono::seconds>(day - sys_days{year{2000} / January / 1}).count();
}

// Counts in months from year 0, so that a year's end carries over: 2024-12 plus 1 is index 24300,
// which is year 2025, month 1. The index must not be negative.
YearMonth plusMonths(YearMonth m, int months) {
    const int index = m.year * 12 + (m.month - 1) + months;
    return {index / 12, index % 12 + 1};
}

// A round step (1, 2 or 5 times a power of ten) giving a few ticks over `span`.
double tickStep(double span) {
    // The span must be above zero for the logarithm. For a span of 11.1, rough is 2.775 and power
    // 1, so 1 and 2 are too small and the step is 5.
    const double rough = span / 4.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double f : {1.0, 2.0, 5.0})
        if (f * power >= rough) return f * power;
    // Reached when rough is more than five times the power: a span of 30 gives rough 7.5 and so a
    // step of 10.
    return 10.0 * power;
}

}  // namespace

std::string dateText(std::int64_t seconds) {
    using namespace std::chrono;
    const year_month_day ymd{floor<days>(clockTime(seconds))};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

std::string svgPlot(const PlotData& plot) {
    const double w = kPlotWidth;
    const double h = kPlotHeight;
    std::string svg = "<svg class=\"plot\" width=\"" + std::to_string(kPlotWidth) + "\" height=\"" +
                      std::to_string(kPlotHeight) + "\" viewBox=\"0 0 " + std::to_string(kPlotWidth) + " " +
                      std::to_string(kPlotHeight) + "\" role=\"img\" aria-label=\"" + escapeHtml(plot.title) + "\">";
    svg += "<text x=\"" + px(kLeft) + "\" y=\"14\" class=\"pt\">" + escapeHtml(plot.title) +
           (plot.unit.empty() ? "" : " (" + escapeHtml(plot.unit) + ")") + "</text>";
    const double x0 = kLeft;
    const double x1 = w - kRight;
    const double y0 = h - kBottom;  // the bottom of the frame
    const double y1 = kTop;
    svg += "<rect x=\"" + px(x0) + "\" y=\"" + px(y1) + "\" width=\"" + px(x1 - x0) + "\" height=\"" + px(y0 - y1) +
           "\" class=\"pf\"/>";
    // Must come before the ranges, which start from the first point.
    if (plot.points.empty()) {
        svg += "<text x=\"" + px((x0 + x1) / 2) + "\" y=\"" + px((y0 + y1) / 2) +
               "\" class=\"pn\" text-anchor=\"middle\">no values on this stick</text></svg>";
        return svg;
    }

    std::int64_t tMin = plot.points.front().seconds;
    std::int64_t tMax = tMin;
    double vMin = plot.points.front().value;
    double vMax = vMin;
    auto take = [&](const TimePoint& p) {
        tMin = std::min(tMin, p.seconds);
        tMax = std::max(tMax, p.seconds);
        vMin = std::min(vMin, p.value);
        vMax = std::max(vMax, p.value);
    };
    for (const TimePoint& p : plot.points) take(p);
    // The ends of the trend may lie beyond the points; without them in the ranges the line could
    // leave the frame.
    if (plot.trend) {
        take(plot.trend->from);
        take(plot.trend->to);
    }
    // A level has no time of its own, so it widens the value range alone.
    for (const LevelLine& level : plot.levels) {
        vMin = std::min(vMin, level.value);
        vMax = std::max(vMax, level.value);
    }
    // Whole months on the time axis; a value band never flat.
    const YearMonth firstMonth = monthOf(tMin);
    // The axis ends at the start of the month after the last time. It is therefore at least one
    // month long, even for a single point, and xAt never divides by zero.
    const YearMonth lastMonth = plusMonths(monthOf(tMax), 1);
    const std::int64_t tFrom = secondsAt(firstMonth);
    const std::int64_t tTo = secondsAt(lastMonth);
    if (vMax - vMin < 1e-9) {
        // Equal values of 17 get a band from 16 to 18, and equal values of 500 one from 475 to
        // 525.
        const double pad = std::max(std::fabs(vMax) * 0.05, 1.0);
        vMin -= pad;
        vMax += pad;
    }
    const double step = tickStep(vMax - vMin);
    // Both ends move outwards to multiples of the step: values from 28.9 to 40.0 with a step of 5
    // give an axis from 25 to 40.
    const double vFrom = std::floor(vMin / step) * step;
    const double vTo = std::ceil(vMax / step) * step;

    auto xAt = [&](std::int64_t t) {
        return x0 + (x1 - x0) * static_cast<double>(t - tFrom) / static_cast<double>(tTo - tFrom);
    };
    // SVG's y grows downwards, so a larger value is subtracted from the bottom of the frame.
    auto yAt = [&](double v) { return y0 - (y0 - y1) * (v - vFrom) / (vTo - vFrom); };

    // Value ticks.
    for (int i = 0;; ++i) {
        // Multiplied out from the tick's number, so rounding errors do not add up from tick to
        // tick.
        const double v = vFrom + step * i;
        // The small allowance keeps the top tick when rounding puts it a hair above vTo.
        if (v > vTo + step * 1e-6) break;
        const double y = yAt(v);
        svg += "<line x1=\"" + px(x0) + "\" y1=\"" + px(y) + "\" x2=\"" + px(x1) + "\" y2=\"" + px(y) +
               "\" class=\"pg\"/><text x=\"" + px(x0 - 4) + "\" y=\"" + px(y + 3) +
               "\" class=\"pa\" text-anchor=\"end\">" + fixed(v, plot.decimals) + "</text>";
    }
    // Month ticks: at most six labels.
    const int months = (lastMonth.year - firstMonth.year) * 12 + lastMonth.month - firstMonth.month;
    int every = 1;
    // Takes the first spacing that fits: for 14 months, 1 gives 14 and 2 gives 7, but 3 gives 4,
    // so the labels stand at months 0, 3, 6, 9 and 12.
    for (const int candidate : {1, 2, 3, 4, 6, 12, 24, 36, 60, 120}) {
        every = candidate;
        if (months / candidate <= 5) break;
    }
    for (int m = 0; m <= months; m += every) {
        const YearMonth at = plusMonths(firstMonth, m);
        const double x = xAt(secondsAt(at));
        char label[32];
        std::snprintf(label, sizeof label, "%04d-%02d", at.year, at.month);
        svg += "<line x1=\"" + px(x) + "\" y1=\"" + px(y0) + "\" x2=\"" + px(x) + "\" y2=\"" + px(y0 + 3) +
               "\" class=\"pk\"/><text x=\"" + px(x) + "\" y=\"" + px(y0 + 14) +
               "\" class=\"pa\" text-anchor=\"middle\">" + label + "</text>";
    }
    // Drawn after the grid so that a level on a tick stays visible; its label sits just above the
    // line at the right edge.
    for (const LevelLine& level : plot.levels) {
        const double y = yAt(level.value);
        svg += "<line x1=\"" + px(x0) + "\" y1=\"" + px(y) + "\" x2=\"" + px(x1) + "\" y2=\"" + px(y) +
               "\" class=\"pl\"/><text x=\"" + px(x1 - 2) + "\" y=\"" + px(y - 3) +
               "\" class=\"pa\" text-anchor=\"end\">" + escapeHtml(level.label) + "</text>";
    }
    // The points come before the trend, which is thus painted over them.
    for (const TimePoint& p : plot.points)
        svg += "<circle cx=\"" + px(xAt(p.seconds)) + "\" cy=\"" + px(yAt(p.value)) + "\" r=\"1.8\" class=\"pp\"/>";
    if (plot.trend)
        svg += "<line x1=\"" + px(xAt(plot.trend->from.seconds)) + "\" y1=\"" + px(yAt(plot.trend->from.value)) +
               "\" x2=\"" + px(xAt(plot.trend->to.seconds)) + "\" y2=\"" + px(yAt(plot.trend->to.value)) +
               "\" class=\"ptr\"/>";
    svg += "</svg>";
    return svg;
}

}  // namespace strovik::report
