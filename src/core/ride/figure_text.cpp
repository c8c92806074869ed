/*
 * Prints a count of seconds as a duration, with the sign taken off before the divisions.
 */
#include "core/ride/figure_text.hpp"

#include <cstdio>

namespace strovik::ride {

std::string durationText(std::int64_t seconds) {
    const bool negative = seconds < 0;
    const std::uint64_t s = negative ? static_cast<std::uint64_t>(-seconds) : static_cast<std::uint64_t>(seconds);
    char text[48];
    // 3661 gives "1:01:01" and -5 gives "-0:00:05"; hours run on past 24.
    std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu", negative ? "-" : "",
                  static_cast<unsigned long long>(s / 3600), static_cast<unsigned long long>(s / 60 % 60),
                  static_cast<unsigned long long>(s % 60));
    return text;
}

}  // namespace strovik::ride
