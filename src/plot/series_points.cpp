/*
 * Turns a series into graph points, and into the text shown for one time. Both jobs use the exact
 * rows when the series has them and its buckets otherwise. Callers pass log-clock times;
 * kAxisEpochOffset is added just to the points put out. Points go after those already in `out`, so
 * successive calls can build one line.
 */
#include "plot/series_points.hpp"

#include <algorithm>
#include <iterator>

#include "core/format/fixed_text.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::plot {

namespace {

void appendBuckets(QVector<QCPGraphData>& out, const ride::Series& s, double from, double to) {
    for (const ride::Bucket& b : s.buckets) {
        // A bucket that merely overlaps the range is drawn whole: one over 10 to 19 is kept for a
        // range starting at 18, with its stroke at 14.5.
        if (b.lastTime < from || b.firstTime > to) continue;
        // The bucket's range as an upright stroke at its middle: the line
        // through all of them covers every value of the log.
        const double t = (b.firstTime + b.lastTime) / 2.0 + kAxisEpochOffset;
        // Rows without a value (their record not come, or cleared) break the line.
        if (b.afterGap && !out.isEmpty()) out.append(QCPGraphData(t, qQNaN()));
        out.append(QCPGraphData(t, b.min));
        if (b.max != b.min) out.append(QCPGraphData(t, b.max));
    }
}

}  // namespace

void appendSeries(QVector<QCPGraphData>& out, const ride::Series& s, double from, double to) {
    if (!s.exact) {
        appendBuckets(out, s, from, to);
        return;
    }
    for (const ride::SeriesPoint& p : *s.exact) {
        if (p.time < from || p.time > to) continue;
        if (p.afterGap && !out.isEmpty()) out.append(QCPGraphData(p.time + kAxisEpochOffset, qQNaN()));
        out.append(QCPGraphData(p.time + kAxisEpochOffset, p.value));
    }
}

std::string valueText(const ride::Series& s, double t) {
    if (s.exact) {
        const auto& points = *s.exact;
        if (points.empty()) return {};
        auto it = std::lower_bound(points.begin(), points.end(), t,
                                   [](const ride::SeriesPoint& p, double time) { return p.time < time; });
        // Steps back when the earlier row is nearer, or when `t` is past the last row. With rows
        // at 10 and 14, 11 reads the first; 12 is a tie and reads the later.
        if (it == points.end() || (it != points.begin() && t - std::prev(it)->time < it->time - t)) --it;
        return fixedText(it->value, s.decimals);
    }
    if (s.buckets.empty()) return {};
    // A bucket's last row counts for its whole second: with buckets 0 to 9 and 10 to 19, 9.5 reads
    // the first and 10 the second.
    auto it = std::lower_bound(s.buckets.begin(), s.buckets.end(), t,
                               [](const ride::Bucket& b, double time) { return b.lastTime + 1.0 <= time; });
    if (it == s.buckets.end()) --it;
    if (it->min == it->max) return fixedText(it->min, s.decimals);
    return fixedText(it->min, s.decimals) + " – " + fixedText(it->max, s.decimals);
}

}  // namespace strovik::plot
