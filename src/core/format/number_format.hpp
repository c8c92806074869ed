#pragma once
// printf-exact number formatting without printf: the C locale's "." always,
// correctly rounded (exact halves of the binary value to even), negative
// zero and NaN spelled as glibc spells them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace strovik {

// "%<width>.<precision>f"
void appendFixed(std::string& out, double value, int width, int precision);
// appendFixed written at `at`, for groups that assemble their cells in a
// buffer of their own; returns the end. Needs room for kFixedRoom
// characters at `at` (the longest double prints 309 integer digits) and a
// width of at most 16.
inline constexpr std::size_t kFixedRoom = 336;
char* writeFixed(char* at, double value, int width, int precision);
// "%<width>.<decimals>f" of value / 10^decimals (decimals 0 to 3) for
// 32-bit values, which printf prints as the integer with the decimal point
// put in: the double nearest that quotient lies far closer to it than to any
// other number of that many decimals. Integer work only, for the hot
// fixed-point cells.
void appendDecimal(std::string& out, long long value, int decimals, int width);
// appendDecimal for groups that assemble many cells in a buffer of their
// own: writes at `at` and returns the end. Needs room for kDecimalRoom
// characters at `at` (width at most 16).
inline constexpr std::size_t kDecimalRoom = 32;
char* writeDecimal(char* at, std::int32_t value, int decimals, int width);
// "%d" / "%u"
void appendInt(std::string& out, long long value);
// "%0<digits>x" (lower case, at least `digits` digits; 0 means "%x")
void appendHex(std::string& out, unsigned long long value, int digits);
// "%0<digits>d" for non-negative values
void appendZeroPadded(std::string& out, unsigned long long value, int digits);

// A text cell: written as it is, unless it holds the separator, a double
// quote, CR or LF; then it is enclosed in double quotes with inner quotes
// doubled (RFC 4180), so that every spreadsheet keeps the row's columns in
// place.
void appendCsvText(std::string& out, std::string_view text, char separator = ',');
// The other way: the quoted text cell whose opening quote is csvText[at],
// without its quotes and with inner quotes made single, into `text`;
// returns the position after its closing quote.
std::size_t readQuotedCsvText(std::string_view csvText, std::size_t at, std::string& text);

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace strovik
