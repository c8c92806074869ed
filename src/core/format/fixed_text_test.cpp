#include "core/format/fixed_text.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace strovik {
namespace {

// The figures' texts round as printf does (ties of the binary value), keep
// the sign of a negative zero, and show a large value whole.
TEST(FixedText, PrintsAsPrintf) {
    EXPECT_EQ(fixedText(2.5, 0), "2");
    EXPECT_EQ(fixedText(0.125, 2), "0.12");
    EXPECT_EQ(fixedText(1.005, 2), "1.00");
    EXPECT_EQ(fixedText(-0.0, 1), "-0.0");
    EXPECT_EQ(fixedText(12.3456, 3), "12.346");
    EXPECT_EQ(fixedText(1e20, 1), "100000000000000000000.0");
    EXPECT_EQ(fixedText(std::numeric_limits<double>::max(), 0).size(), 309u);
}

}  // namespace
}  // namespace strovik
