#include "core/format/printed_value.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace strovik {

// The scaled value is exact in the 64-bit significand of long double (53
// bits times at most 1000), so rounding it to an integer (ties to even, the
// default mode, as printf rounds an exact tie) rounds as printf does; the
// integer over the power of ten is then the double the printed digits read
// back as.
static_assert(std::numeric_limits<long double>::digits >= 64, "rounding needs an extended long double");
double printedValue(double value, int decimals) {
    static constexpr std::array<long double, 4> kScale = {1.0L, 10.0L, 100.0L, 1000.0L};
    if (!std::isfinite(value)) return value;
    const long double scale = kScale[static_cast<std::size_t>(decimals)];
    const long double whole = std::rint(static_cast<long double>(value) * scale);
    return static_cast<double>(whole) / static_cast<double>(scale);
}

// A float's 24 bits times at most 1000 are exact in a double: the same
// rounding without the extended type, which costs several times more.
double printedValue(float value, int decimals) {
    static constexpr std::array<double, 4> kScale = {1.0, 10.0, 100.0, 1000.0};
    if (!std::isfinite(value)) return value;
    const double scale = kScale[static_cast<std::size_t>(decimals)];
    return std::rint(static_cast<double>(value) * scale) / scale;
}

}  // namespace strovik
