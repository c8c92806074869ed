#pragma once
// "Trip Miles": the one rule the CSV's cell and the column's value share.

#include <optional>

namespace strovik {

// The miles since the log's first positive odometer; nothing until the
// odometer passed it (also when either is not a number), where the cell
// reads "0.0".
inline std::optional<double> tripMiles(float odometer, float tripStartOdometer) {
    if (!(tripStartOdometer < odometer)) return std::nullopt;
    return static_cast<double>(odometer) - static_cast<double>(tripStartOdometer);
}

}  // namespace strovik
