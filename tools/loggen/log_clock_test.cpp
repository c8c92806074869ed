/*
 * Checks the log clock at its edges: carries from one second up to a new year with the leap-year
 * rules, the packed header bytes, and the texts the parser must take or refuse.
 */
#include "log_clock.hpp"

#include <gtest/gtest.h>

namespace strovik::loggen {
namespace {

TEST(LogClock, NextSecondCarriesThroughTheCalendar) {
    struct Case {
        LogDateTime from;
        LogDateTime to;
    };
    for (const Case c : {
             Case{{2013, 6, 1, 9, 30, 0}, {2013, 6, 1, 9, 30, 1}},
             Case{{2013, 6, 1, 9, 59, 59}, {2013, 6, 1, 10, 0, 0}},
             Case{{2013, 4, 30, 23, 59, 59}, {2013, 5, 1, 0, 0, 0}},
             Case{{2012, 2, 28, 23, 59, 59}, {2012, 2, 29, 0, 0, 0}},  // leap year
             Case{{2013, 2, 28, 23, 59, 59}, {2013, 3, 1, 0, 0, 0}},
             Case{{2000, 2, 28, 23, 59, 59}, {2000, 2, 29, 0, 0, 0}},  // divisible by 400
             Case{{2012, 12, 31, 23, 59, 59}, {2013, 1, 1, 0, 0, 0}},
         }) {
        EXPECT_EQ(nextSecond(c.from), c.to) << c.from.year << '-' << c.from.month << '-' << c.from.day;
    }
}

TEST(LogClock, StampIsPackedBcdWithTwoDigitYear) {
    const auto s = bcdStamp({2014, 3, 15, 7, 58, 40});
    // Packed BCD reads in hex like the decimal number, so 58 minutes is 0x58 and the year 2014
    // keeps only 0x14.
    EXPECT_EQ(s, (std::array<std::uint8_t, 6>{0x14, 0x03, 0x15, 0x07, 0x58, 0x40}));
}

TEST(LogClock, ParsesOnlyDatesAHeaderCanHold) {
    EXPECT_EQ(parseLogDateTime("2013-06-01 09:30:05"), (LogDateTime{2013, 6, 1, 9, 30, 5}));
    EXPECT_EQ(parseLogDateTime("2013-06-01T09:30:05"), (LogDateTime{2013, 6, 1, 9, 30, 5}));
    // The list goes just past the limits (1999 and 2100, 29 February in a common year, hour 24,
    // minute 60) and then breaks the format: a one-digit month, no seconds, slashes, a letter
    // among the digits.
    for (const char* bad : {"1999-12-31 23:59:59", "2100-01-01 00:00:00", "2013-02-29 00:00:00", "2013-06-31 00:00:00",
                            "2013-06-01 24:00:00", "2013-06-01 09:60:00", "2013-6-01 09:30:00", "2013-06-01 09:30",
                            "2013/06/01 09:30:00", "2013-0a-01 09:30:00"})
        EXPECT_FALSE(parseLogDateTime(bad).has_value()) << bad;
}

}  // namespace
}  // namespace strovik::loggen
