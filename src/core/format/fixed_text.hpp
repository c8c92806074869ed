#pragma once
// A figure shown to a person as text: a number with a fixed count of
// decimals, as the CSV prints a number of its column.

#include <string>

namespace strovik {

// `value` with `decimals` digits after the point ("%.*f").
std::string fixedText(double value, int decimals);

}  // namespace strovik
