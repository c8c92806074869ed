#pragma once
// The wall clock of a generated log: whole seconds with calendar carry, as
// the record headers stamp them (packed BCD, year within the century).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace strovik::loggen {

struct LogDateTime {
    int year = 2013;  // 2000 to 2099: the headers keep two digits
    int month = 6;
    int day = 1;
    int hour = 9;
    int minute = 30;
    int second = 0;

    friend bool operator==(const LogDateTime&, const LogDateTime&) = default;
};

// "YYYY-MM-DD HH:MM:SS" (or with a 'T' between date and time); nullopt when
// malformed or outside the range a header can hold.
std::optional<LogDateTime> parseLogDateTime(std::string_view text);

bool isValidLogDateTime(const LogDateTime& t);

// One second later, carrying into minutes, hours, days, months and years.
LogDateTime nextSecond(const LogDateTime& t);

// The six packed-BCD header bytes: year within the century, month, day,
// hour, minute, second.
std::array<std::uint8_t, 6> bcdStamp(const LogDateTime& t);

}  // namespace strovik::loggen
