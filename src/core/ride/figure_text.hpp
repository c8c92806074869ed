#pragma once
// How the ride shows its figures: numbers with a fixed count of decimals,
// durations as hours, minutes and seconds.

#include <cstdint>
#include <string>

namespace strovik::ride {

// A value printed with `decimals` digits after the point, as the CSV
// prints a number of its column.
std::string formatValue(double value, int decimals);

// "h:mm:ss" (hours as many as needed), or "-h:mm:ss".
std::string durationText(std::int64_t seconds);

}  // namespace strovik::ride
