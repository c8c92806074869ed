#include "core/format/printed_value.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace strovik {
namespace {

// printf's rounding of the exact binary value, ties to even, read back:
// the value a spreadsheet reads from the CSV's cell.
TEST(PrintedValue, IsWhatThePrintedDigitsReadBackAs) {
    auto viaText = [](double value, int decimals) {
        char text[400];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return std::strtod(text, nullptr);
    };
    auto same = [&](double value, int decimals) {
        const double got = printedValue(value, decimals);
        const double expected = viaText(value, decimals);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
            << value << " with " << decimals << " decimals";
    };
    // Exact ties, values just beside them, negative zero, and products of
    // the kind the columns print (a float power, a scaled byte).
    for (const double v : {0.125, 0.375, 2.5, -2.5, 0.005, 1.005, -0.004, -0.0, 0.0, 12.345, 1e9 + 0.125,
                           static_cast<double>(static_cast<float>(-1234 * 345 / -1000.0)),
                           static_cast<double>(static_cast<float>(0.1f)), 201 * 0.0928, 77 * 0.503 - 28.307})
        for (int decimals = 0; decimals <= 3; ++decimals) same(v, decimals);
    std::mt19937_64 random(26);
    std::uniform_real_distribution<double> spread(-5000.0, 5000.0);
    for (int i = 0; i < 200000; ++i) same(spread(random), static_cast<int>(random() % 4));
    // Floats, as the battery's power and the odometer are.
    std::uniform_real_distribution<float> floats(-3000.0f, 3000.0f);
    for (int i = 0; i < 100000; ++i) {
        const float f = floats(random);
        const int decimals = static_cast<int>(random() % 4);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(printedValue(f, decimals)),
                  std::bit_cast<std::uint64_t>(viaText(f, decimals)))
            << f;
    }
    // Halves of the last printed digit, which only exact rounding gets right.
    for (int k = -20000; k <= 20000; ++k) same((k + 0.5) / 1000.0, 2);
}

}  // namespace
}  // namespace strovik
