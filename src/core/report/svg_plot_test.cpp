// Every point and the trend inside the frame, whatever the values and
// dates; the labels escaped; nothing plotted said as such.

#include "core/report/svg_plot.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace strovik::report {
namespace {

// Gives the number after each place where the key stands, in document order, so the first entry
// belongs to the first element that has the attribute. strtod stops at the closing quote.
std::vector<double> numbersAfter(const std::string& svg, const std::string& key) {
    std::vector<double> values;
    for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1))
        values.push_back(std::strtod(svg.c_str() + at + key.size(), nullptr));
    return values;
}

TEST(SvgPlot, EveryPointInsideTheFrame) {
    struct Case {
        const char* what;
        std::vector<TimePoint> points;
    };
    // 2024-01-01 00:00:00 on the log's clock: 8766 days of 86400 seconds.
    const std::int64_t jan2024 = 757382400;
    const Case cases[] = {
        {"a falling capacity", {{jan2024, 40.0}, {jan2024 + 20000000, 35.2}, {jan2024 + 60000000, 28.9}}},
        {"one point", {{jan2024 + 12345, 17.0}}},
        {"all equal, at a month's last second", {{jan2024 - 1, 0.0}, {jan2024 + 86400 * 400, 0.0}}},
        {"negative and tiny", {{jan2024, -0.004}, {jan2024 + 86400, 0.003}}},
        {"ten years", {{jan2024, 5.0}, {jan2024 + 315576000, 500.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The trend joins the first and last point, and the level at 1.0 widens the value range,
        // so both take part in the scaling under test.
        PlotData plot{"T", "u", 1, c.points, TimeLine{c.points.front(), c.points.back()}, {{1.0, "level"}}};
        const std::string svg = svgPlot(plot);
        // Cut at the rectangle, because the svg element before it has a width and height too.
        const std::string frame = svg.substr(svg.find("<rect"));
        // The blank in the key keeps it from matching the end of another attribute's name, such as
        // cx.
        const double left = numbersAfter(frame, " x=\"").at(0);
        const double top = numbersAfter(frame, " y=\"").at(0);
        const double width = numbersAfter(frame, " width=\"").at(0);
        const double height = numbersAfter(frame, " height=\"").at(0);
        const std::vector<double> xs = numbersAfter(svg, "cx=\"");
        const std::vector<double> ys = numbersAfter(svg, "cy=\"");
        // Stops the test on a mismatch, as the loop below indexes by this count.
        ASSERT_EQ(xs.size(), c.points.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            EXPECT_GE(xs[i], left);
            EXPECT_LE(xs[i], left + width);
            EXPECT_GE(ys[i], top);
            EXPECT_LE(ys[i], top + height);
        }
        // A label is followed directly by its closing tag, so the "<" ties the search to a label's
        // end.
        EXPECT_EQ(svg.find("-0.0<"), std::string::npos) << "a tick labelled minus zero";
    }
}

TEST(SvgPlot, EscapesItsTextsAndSaysWhenEmpty) {
    // The quotes are part of the unit, so title and unit are both seen to be escaped, and the
    // empty list of points leads to the notice.
    const std::string svg = svgPlot({"<b>&", "\"mV\"", 0, {}, std::nullopt, {}});
    EXPECT_NE(svg.find("&lt;b&gt;&amp; (&quot;mV&quot;)"), std::string::npos) << svg;
    EXPECT_NE(svg.find("no values on this stick"), std::string::npos);
    EXPECT_EQ(svg.find("<circle"), std::string::npos);
}

}  // namespace
}  // namespace strovik::report
