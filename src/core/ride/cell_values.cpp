/*
 * Turns the text of CSV cells into numbers and seconds, and values and durations back into text. A
 * number is trimmed first, then tried by a quick decimal reader, and goes to from_chars if that
 * declines. A time stamp is checked by its fixed positions before its fields are turned into a day
 * count and seconds. Input that cannot be read gives an empty optional, not an error.
 */
#include "core/ride/cell_values.hpp"

#include <charconv>
#include <cstdio>

namespace strovik::ride {

// Strips blanks alone, not tabs, and gives an empty view for a cell of nothing but blanks. The
// result points into the caller's text.
std::string_view trimmedCell(std::string_view cell) {
    while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
    return cell;
}

namespace {

// A plain "[-]digits[.digits]" of at most 15 digits, as printf prints most
// cells: its digits as an integer, below 2^53, divided by a power of ten
// exactly held by a double, is the correctly rounded value, as from_chars
// gives it, for a fraction of the work. Anything else: nothing.
std::optional<double> plainDecimal(std::string_view cell) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t at = 0;
    // Needs a cell that is not empty; cellNumber sees to that.
    const bool negative = cell[0] == '-';
    if (negative) ++at;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = -1;  // no point yet
    for (; at < cell.size(); ++at) {
        const char c = cell[at];
        if (c >= '0' && c <= '9') {
            // A long run of digits may wrap round here, which is defined for unsigned numbers, and
            // the count below then rejects the cell.
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0 && count > 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    // A point with no digits after it, as in "12.", is left to from_chars. At most 15 digits also
    // keeps the index into kPowers in range.
    if (count == 0 || count > 15 || decimals == 0) return std::nullopt;
    // "-12.50" arrives as 1250 with 2 decimals: 1250 / 100 is 12.5, then the sign is put back.
    const double value = static_cast<double>(digits) / kPowers[decimals < 0 ? 0 : decimals];
    return negative ? -value : value;
}

}  // namespace

std::optional<double> cellNumber(std::string_view cell) {
    cell = trimmedCell(cell);
    if (cell.empty()) return std::nullopt;
    if (const std::optional<double> plain = plainDecimal(cell)) return plain;
    double value = 0.0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // The whole cell must be used up, so "12 V" is no number.
    if (error != std::errc{} || end != cell.data() + cell.size()) return std::nullopt;
    return value;
}

// "12.50" has its point at 2, which gives 5 - 2 - 1 = 2 decimals.
int cellDecimals(std::string_view cell) {
    cell = trimmedCell(cell);
    const std::size_t point = cell.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(cell.size() - point - 1);
}

std::string formatValue(double value, int decimals) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

namespace {

// Reads two characters without a length check; the caller has already made sure of 19.
std::optional<int> twoDigits(std::string_view text, std::size_t at) {
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    return (a - '0') * 10 + (b - '0');
}

// Days from 2000-03-01 style civil conversion (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end of the year, where it
    // shifts no other month.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2000-01-01 the year is 1999, so era is 4, doy 306 and doe 146037: 584388 + 146037 -
    // 730425 = 0.
    return static_cast<std::int64_t>(era) * 146097 + doe - 730425;  // 730425: days from 0000-03-01 to 2000-01-01
}

}  // namespace

std::optional<std::int64_t> timestampSeconds(std::string_view t) {
    if (t.size() != 19 || t[0] != '2' || t[1] != '0' || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' ||
        t[16] != ':')
        return std::nullopt;
    const auto yy = twoDigits(t, 2), mo = twoDigits(t, 5), dd = twoDigits(t, 8);
    const auto hh = twoDigits(t, 11), mi = twoDigits(t, 14), ss = twoDigits(t, 17);
    if (!yy || !mo || !dd || !hh || !mi || !ss) return std::nullopt;
    if (*mo < 1 || *mo > 12 || *dd < 1 || *dd > 31 || *hh > 23 || *mi > 59 || *ss > 59) return std::nullopt;
    // "2000-01-02 01:00:00" gives 86400 + 3600 = 90000.
    return daysFromCivil(2000 + *yy, *mo, *dd) * 86400 + *hh * 3600 + *mi * 60 + *ss;
}

std::string durationText(std::int64_t seconds) {
    const bool negative = seconds < 0;
    const std::uint64_t s = negative ? static_cast<std::uint64_t>(-seconds) : static_cast<std::uint64_t>(seconds);
    char text[48];
    // The sign is a text of its own because zero hours could not carry it: -59 gives "-0:00:59".
    std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu", negative ? "-" : "",
                  static_cast<unsigned long long>(s / 3600), static_cast<unsigned long long>(s / 60 % 60),
                  static_cast<unsigned long long>(s % 60));
    return text;
}

}  // namespace strovik::ride
