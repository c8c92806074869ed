/*
 * Checks the fits against points made from known slopes, so each expected value can be worked out
 * by hand. The plane fit must recover its slope at large x and refuse points that cannot fix one;
 * the Theil-Sen line must hold against a stray point. The slope range is checked statistically, by
 * counting how often it holds the true slope over many simulated sticks.
 */
#include "core/health/line_fit.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace strovik::health {
namespace {

TEST(PlaneFit, SlopeAlongXWithTheDriftHeld) {
    PlaneFit fit;
    EXPECT_FALSE(fit.slopeX());
    EXPECT_EQ(fit.span(), 0.0);
    // Volts = 400 - 0.02 A + 3 Ah drawn, around large values where plain
    // sums lose digits; x and z vary independently.
    const double points[][2] = {
        {1.0e6, 5.0}, {1.0e6 + 50.0, 5.5}, {1.0e6 + 120.0, 5.2}, {1.0e6 + 300.0, 6.9}, {1.0e6 + 10.0, 7.4}};
    // Taking 1.0e6 off x here only moves the plane's constant term; the slope along x stays -0.02.
    for (const auto& p : points) fit.add(p[0], p[1], 400.0 - 0.02 * (p[0] - 1.0e6) + 3.0 * p[1]);
    ASSERT_TRUE(fit.slopeX());
    EXPECT_NEAR(*fit.slopeX(), -0.02, 1e-9);
    EXPECT_DOUBLE_EQ(fit.span(), 300.0);

    struct Case {
        const char* what;
        std::vector<std::array<double, 2>> xz;
    };
    // Each case fails for its own reason: no spread in x, a zero determinant (xx 2, xz 4, zz 8),
    // and fewer than three points. With z = 2x, y = x + z is 3x, which many pairs of slopes fit
    // equally well.
    const std::vector<Case> unfit = {
        {"one x only", {{3.0, 1.0}, {3.0, 2.0}, {3.0, 4.0}}},
        {"z moving with x", {{1.0, 2.0}, {2.0, 4.0}, {3.0, 6.0}}},
        {"two points", {{1.0, 2.0}, {2.0, 1.0}}},
    };
    for (const Case& c : unfit) {
        SCOPED_TRACE(c.what);
        PlaneFit f;
        for (const auto& p : c.xz) f.add(p[0], p[1], p[0] + p[1]);
        EXPECT_FALSE(f.slopeX());
    }
}

TEST(TheilSen, IgnoresOneStrayPoint) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        bool fitted;
        double slope;
        double intercept;
    };
    // The stray point spoils four of the ten pairs: the sorted slopes are -23, -12, six times -1,
    // 10 and 21, so the median stays -1. The intercepts are 10, 10, 32, 10, 10.
    const std::vector<Case> cases = {
        {"a straight line", {{0, 10}, {1, 9}, {2, 8}, {3, 7}}, true, -1.0, 10.0},
        {"one stray point", {{0, 10}, {1, 9}, {2, 30}, {3, 7}, {4, 6}}, true, -1.0, 10.0},
        {"two points", {{0, 1}, {2, 5}}, true, 2.0, 1.0},
        {"one point", {{1, 1}}, false, 0, 0},
        {"no distinct x", {{1, 1}, {1, 3}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Line> line = theilSen(c.points);
        ASSERT_EQ(line.has_value(), c.fitted);
        if (!line) continue;
        EXPECT_DOUBLE_EQ(line->slope, c.slope);
        EXPECT_DOUBLE_EQ(line->intercept, c.intercept);
    }
}

TEST(TheilSenRange, HoldsTheTrueSlopeAsOftenAsItSays) {
    // Points on a line say their slope exactly; four points are too few.
    std::vector<Point> line;
    for (int i = 0; i < 10; ++i) line.push_back({i * 0.1, 50.0 - 4.0 * i * 0.1});
    const std::optional<SlopeRange> exact = theilSenRange(line);
    ASSERT_TRUE(exact);
    EXPECT_NEAR(exact->low, -4.0, 1e-9);
    EXPECT_NEAR(exact->high, -4.0, 1e-9);
    // Four points still make six pairs, so it is the limit of five points that refuses them.
    EXPECT_FALSE(theilSenRange(std::span(line).first(4)));
    EXPECT_TRUE(theilSenRange(std::span(line).first(5)));

    // Charges scattered about a fading line, as a stick's are: the range
    // holds the true slope in about 95 of 100 sticks, and it narrows as
    // the charges grow in number.
    std::mt19937_64 random(7);
    // The seed is fixed, but the standard leaves the distributions' algorithms to the library, so
    // the draws can differ between platforms and the limits below need slack.
    std::normal_distribution<double> scatter(0.0, 0.8);
    std::uniform_real_distribution<double> when(0.0, 1.5);
    for (const int charges : {8, 30}) {
        SCOPED_TRACE(charges);
        int held = 0;
        double width = 0.0;
        const int sticks = 400;
        for (int k = 0; k < sticks; ++k) {
            std::vector<Point> points;
            for (int i = 0; i < charges; ++i) {
                const double x = when(random);
                points.push_back({x, 40.0 - 3.2 * x + scatter(random)});
            }
            const std::optional<SlopeRange> r = theilSenRange(points);
            ASSERT_TRUE(r);
            ASSERT_LE(r->low, r->high);
            held += r->low <= -3.2 && -3.2 <= r->high ? 1 : 0;
            width += r->high - r->low;
        }
        // Between 360 and 396 of the 400 ranges must hold the slope; the upper limit catches a
        // range that is too wide.
        EXPECT_GE(held, sticks * 90 / 100);
        EXPECT_LE(held, sticks * 99 / 100);
        if (charges == 30) {
            EXPECT_LT(width / sticks, 1.6);
        }
    }
}

TEST(LineWithSlope, TheMedianInterceptOfTheGivenSlope) {
    // At slope -1 the intercepts are 10, 10, 32 and 10: the median is 10, where a mean would give
    // 15.5.
    const std::vector<Point> points = {{0, 10}, {1, 9}, {2, 30}, {3, 7}};
    const std::optional<Line> line = lineWithSlope(points, -1.0);
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->intercept, 10.0);
    EXPECT_FALSE(lineWithSlope({}, 1.0));
}

}  // namespace
}  // namespace strovik::health
