/*
 * Fits a plane from running sums and a line from pairwise slopes. PlaneFit::add folds each point
 * into the sums, and slopeX solves them without changing them, so more points may follow. theilSen
 * and theilSenRange both start from pairSlopes; theilSen passes its median slope to lineWithSlope,
 * which sets the height.
 */
#include "core/health/line_fit.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace strovik::health {

void PlaneFit::add(double x, double z, double y) {
    // The origin must be set before the differences below are taken; moving it leaves the slope
    // unchanged.
    if (n_ == 0) {
        x0_ = x;
        z0_ = z;
        y0_ = y;
        minX_ = maxX_ = x;
    }
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    const double dx = x - x0_;
    const double dz = z - z0_;
    const double dy = y - y0_;
    ++n_;
    sx_ += dx;
    sz_ += dz;
    sy_ += dy;
    sxx_ += dx * dx;
    sxz_ += dx * dz;
    szz_ += dz * dz;
    sxy_ += dx * dy;
    szy_ += dz * dy;
}

std::optional<double> PlaneFit::slopeX() const {
    if (n_ < 3) return std::nullopt;
    const auto n = static_cast<double>(n_);
    // The normal equations of the centred points.
    const double xx = sxx_ - sx_ * sx_ / n;
    const double xz = sxz_ - sx_ * sz_ / n;
    const double zz = szz_ - sz_ * sz_ / n;
    const double xy = sxy_ - sx_ * sy_ / n;
    const double zy = szy_ - sz_ * sy_ / n;
    const double det = xx * zz - xz * xz;
    // The determinant is xx zz (1 - r²), r being the correlation of x and z, so a constant z is
    // refused too (0 > 0 fails). Written negated, the tests also refuse NaN.
    if (!(det > 1e-12 * xx * zz) || !(xx > 0.0)) return std::nullopt;
    return (xy * zz - zy * xz) / det;
}

namespace {

double median(std::vector<double>& values) {
    // Needs at least one value, and reorders them. For an even count nth_element leaves the lower
    // half before mid: of 4, 1, 3, 2 the upper is 3, the lower 2, the median 2.5.
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    if (values.size() % 2 == 1) return *mid;
    const double upper = *mid;
    const double lower = *std::max_element(values.begin(), mid);
    return (lower + upper) / 2.0;
}

std::vector<double> pairSlopes(std::span<const Point> points) {
    std::vector<double> slopes;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            if (points[j].x != points[i].x) slopes.push_back((points[j].y - points[i].y) / (points[j].x - points[i].x));
    return slopes;
}

}  // namespace

std::optional<Line> lineWithSlope(std::span<const Point> points, double slope) {
    if (points.empty()) return std::nullopt;
    std::vector<double> intercepts;
    intercepts.reserve(points.size());
    for (const Point& p : points) intercepts.push_back(p.y - slope * p.x);
    return Line{slope, median(intercepts)};
}

std::optional<Line> theilSen(std::span<const Point> points) {
    std::vector<double> slopes = pairSlopes(points);
    if (slopes.empty()) return std::nullopt;
    return lineWithSlope(points, median(slopes));
}

std::optional<SlopeRange> theilSenRange(std::span<const Point> points) {
    std::vector<double> slopes = pairSlopes(points);
    const auto pairs = static_cast<double>(slopes.size());
    const auto n = static_cast<double>(points.size());
    // 1.96: the two-sided 95 % point of the normal distribution.
    const double c = 1.96 * std::sqrt(n * (n - 1.0) * (2.0 * n + 5.0) / 18.0);
    // Ranks counted from 1, rounded outwards. Five points reach rank 1
    // only rounded: their widest slopes hold the true one 98 times in 100.
    if (points.size() < 5 || slopes.size() < points.size()) return std::nullopt;
    // Ten points with distinct x make 45 pairs and c near 21.9: ranks 11 and 35, indexes 10 and
    // 34. Five make 10 pairs and c near 8.002: ranks 0 and 11, clamped to 1 and 10.
    const double lowRank = std::max(1.0, std::floor((pairs - c) / 2.0));
    const double highRank = std::min(pairs, std::ceil((pairs + c) / 2.0) + 1.0);
    std::sort(slopes.begin(), slopes.end());
    return SlopeRange{slopes[static_cast<std::size_t>(lowRank) - 1], slopes[static_cast<std::size_t>(highRank) - 1]};
}

}  // namespace strovik::health
