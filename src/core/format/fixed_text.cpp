#include "core/format/fixed_text.hpp"

#include <cstddef>
#include <cstdio>

namespace strovik {

std::string fixedText(double value, int decimals) {
    // Room for any double with the three decimals the figures use at most.
    char text[400];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace strovik
