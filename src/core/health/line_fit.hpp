#pragma once
// Fits through points: least squares over running sums (nothing kept per
// point), and the Theil-Sen line, the median of the slopes of every pair,
// which one stray point cannot swing, with the range its true slope lies in.

#include <cstdint>
#include <optional>
#include <span>

namespace strovik::health {

// y = a + b x + c z by least squares over running sums: b, the slope along
// x with z held, is what is wanted; z takes up a drift that would else
// lean on b (the open-circuit voltage falling as a ride draws charge).
class PlaneFit {
public:
    void add(double x, double z, double y);
    std::uint64_t points() const { return n_; }
    // Largest x less the smallest; 0 without points.
    double span() const { return n_ == 0 ? 0.0 : maxX_ - minX_; }
    // Nothing when x and z do not vary independently.
    std::optional<double> slopeX() const;

private:
    std::uint64_t n_ = 0;
    // About the first point: the sums keep their precision.
    double x0_ = 0.0, z0_ = 0.0, y0_ = 0.0;
    double sx_ = 0.0, sz_ = 0.0, sy_ = 0.0;
    double sxx_ = 0.0, sxz_ = 0.0, szz_ = 0.0, sxy_ = 0.0, szy_ = 0.0;
    double minX_ = 0.0, maxX_ = 0.0;
};

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Line {
    double slope = 0.0;
    double intercept = 0.0;  // y at x = 0
    double at(double x) const { return intercept + slope * x; }
};

// Slope: the median of the slopes of every pair of points with distinct x;
// intercept: the median of y - slope x. Nothing with fewer than two
// distinct x.
std::optional<Line> theilSen(std::span<const Point> points);

// The line of the given slope that the points sit about: the median of
// y - slope x as its intercept. Nothing without points.
std::optional<Line> lineWithSlope(std::span<const Point> points, double slope);

struct SlopeRange {
    double low = 0.0;
    double high = 0.0;
};

// The slopes between which the true slope lies with 95 % confidence, from
// the same pairwise slopes: those at the ranks the variance of Kendall's
// statistic sets about their median (Sen's interval; ties in y are not
// corrected for, which widens it a little). Nothing when there are too
// few points for such a range (fewer than 5).
std::optional<SlopeRange> theilSenRange(std::span<const Point> points);

}  // namespace strovik::health
