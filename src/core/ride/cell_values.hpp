#pragma once
// Reading CSV cells as the ride needs them: numbers as printed (padding
// blanks aside, with as many decimals as the CSV shows) and time stamps as
// seconds on the log's clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace strovik::ride {

// The cell without the blanks that pad it to its printed width.
std::string_view trimmedCell(std::string_view cell);

// The number a numeric cell holds; nothing for an empty or odd cell.
std::optional<double> cellNumber(std::string_view cell);

// Digits after the decimal point in a numeric cell (0 without one).
int cellDecimals(std::string_view cell);

// A value printed with the decimals its column shows: the cell's text.
std::string formatValue(double value, int decimals);

// Seconds since 2000-01-01 00:00:00 of a "YYYY-MM-DD hh:mm:ss" time stamp;
// nothing when a field is not two decimal digits or out of range.
std::optional<std::int64_t> timestampSeconds(std::string_view timestamp);

// "h:mm:ss" (hours as many as needed), or "-h:mm:ss".
std::string durationText(std::int64_t seconds);

}  // namespace strovik::ride
