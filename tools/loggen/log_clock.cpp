/*
 * Turns date texts into checked calendar times, moves them on by one second and packs them into
 * BCD header bytes. Parsing ends in the same range check that is offered on its own, so a parsed
 * time has a real date and a year from 2000 to 2099. nextSecond and bcdStamp do not check their
 * input again and count on such a value.
 */
#include "log_clock.hpp"

#include <charconv>

namespace strovik::loggen {

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    return days[static_cast<std::size_t>(month - 1)];
}

// Puts the tens in the high four bits and the units in the low four: 58 gives 5 << 4 | 8, which is
// 0x58. Values must be 0 to 99, as a hundreds digit is dropped.
std::uint8_t toBcd(int value) { return static_cast<std::uint8_t>(((value / 10) % 10) << 4 | (value % 10)); }

// Reads exactly `width` digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t width) {
    if (pos + width > text.size()) return std::nullopt;
    int value = 0;
    const char* first = text.data() + pos;
    const char* last = first + width;
    // from_chars alone would take a minus sign and stop without complaint at the first other
    // character, reading "0a" as 0, so each character is checked first.
    for (const char* p = first; p != last; ++p)
        if (*p < '0' || *p > '9') return std::nullopt;
    std::from_chars(first, last, value);
    return value;
}

}  // namespace

bool isValidLogDateTime(const LogDateTime& t) {
    if (t.year < 2000 || t.year > 2099) return false;
    if (t.month < 1 || t.month > 12) return false;
    // The month is checked before this line because daysInMonth uses it as an array index.
    if (t.day < 1 || t.day > daysInMonth(t.year, t.month)) return false;
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

std::optional<LogDateTime> parseLogDateTime(std::string_view text) {
    // YYYY-MM-DD HH:MM:SS
    if (text.size() != 19) return std::nullopt;
    // The length test above comes first because these positions are read without a bounds check.
    if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    const LogDateTime t{*year, *month, *day, *hour, *minute, *second};
    if (!isValidLogDateTime(t)) return std::nullopt;
    return t;
}

LogDateTime nextSecond(const LogDateTime& t) {
    LogDateTime n = t;
    if (++n.second < 60) return n;
    n.second = 0;
    if (++n.minute < 60) return n;
    n.minute = 0;
    if (++n.hour < 24) return n;
    n.hour = 0;
    if (++n.day <= daysInMonth(n.year, n.month)) return n;
    n.day = 1;
    if (++n.month <= 12) return n;
    n.month = 1;
    ++n.year;  // past 2099 the two header digits simply wrap
    return n;
}

std::array<std::uint8_t, 6> bcdStamp(const LogDateTime& t) {
    return {toBcd(t.year % 100), toBcd(t.month), toBcd(t.day), toBcd(t.hour), toBcd(t.minute), toBcd(t.second)};
}

}  // namespace strovik::loggen
