#pragma once
// A small plot over time as inline SVG: points, an optional trend line and
// level lines, axes with ticks at round values and month labels. Made
// from numbers alone, each printed with a fixed count of decimals, so the
// same points give the same bytes on every machine.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace strovik::report {

struct TimePoint {
    std::int64_t seconds = 0;  // since 2000-01-01 00:00:00, on the log's clock
    double value = 0.0;
};

// A straight line between two times (a fitted trend).
struct TimeLine {
    TimePoint from;
    TimePoint to;
};

struct LevelLine {
    double value = 0.0;
    std::string label;  // UTF-8, escaped by the writer
};

struct PlotData {
    std::string title;  // UTF-8, escaped by the writer
    std::string unit;
    int decimals = 0;  // of the tick labels
    std::vector<TimePoint> points;
    std::optional<TimeLine> trend;
    std::vector<LevelLine> levels;
};

inline constexpr int kPlotWidth = 340;
inline constexpr int kPlotHeight = 170;

// The plot as one <svg> element; with no points, a frame saying so.
std::string svgPlot(const PlotData& plot);

// "YYYY-MM-DD" of a time on the log's clock.
std::string dateText(std::int64_t seconds);

}  // namespace strovik::report
