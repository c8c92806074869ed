/*
 * Turns a fixed-width time stamp into a second count: the layout is checked first, then the digit
 * pairs are read and bounded, and the day count is scaled to seconds.
 */
#include "core/columns/time_stamp.hpp"

namespace strovik::columns {

namespace {

std::optional<int> twoDigits(std::string_view text, std::size_t at) {
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    return (a - '0') * 10 + (b - '0');
}

// Days since 2000-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(int y, int m, int d) {
    // January and February count as months 10 and 11 of the year before, so a leap day falls last:
    // 2000-01-01 becomes year 1999, day 306, and the result is 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 730425;  // 730425: days from 0000-03-01 to 2000-01-01
}

}  // namespace

std::optional<std::int64_t> timestampSeconds(std::string_view t) {
    // The length is tested first, as it makes the fixed positions here and in twoDigits valid.
    if (t.size() != 19 || t[0] != '2' || t[1] != '0' || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' ||
        t[16] != ':')
        return std::nullopt;
    const auto yy = twoDigits(t, 2), mo = twoDigits(t, 5), dd = twoDigits(t, 8);
    const auto hh = twoDigits(t, 11), mi = twoDigits(t, 14), ss = twoDigits(t, 17);
    if (!yy || !mo || !dd || !hh || !mi || !ss) return std::nullopt;
    if (*mo < 1 || *mo > 12 || *dd < 1 || *dd > 31 || *hh > 23 || *mi > 59 || *ss > 59) return std::nullopt;
    return daysFromCivil(2000 + *yy, *mo, *dd) * 86400 + *hh * 3600 + *mi * 60 + *ss;
}

}  // namespace strovik::columns
