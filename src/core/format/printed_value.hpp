#pragma once
// The value a number's printed text reads back as: what a spreadsheet reads
// from the CSV's cell, and what a figure shown beside it must agree with.

namespace strovik {

// `value` as printf prints it with `decimals` (at most 3) and reads back:
// the nearest decimal of that many digits, ties to even as printf rounds
// the exact binary value.
double printedValue(double value, int decimals);
double printedValue(float value, int decimals);

}  // namespace strovik
