/*
 * Checks timestampSeconds against the epoch, a leap February, a step over midnight and texts it
 * must refuse.
 */
#include "core/columns/time_stamp.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace strovik::columns {
namespace {

TEST(TimeStamp, Seconds) {
    EXPECT_EQ(timestampSeconds("2000-01-01 00:00:00"), 0);
    EXPECT_EQ(timestampSeconds("2000-03-01 00:00:01"), (31 + 29) * 86400 + 1);
    // One second up to midnight and ten hours after it: 1 + 36000.
    EXPECT_EQ(*timestampSeconds("2014-07-02 10:00:00") - *timestampSeconds("2014-07-01 23:59:59"), 36001);
    EXPECT_EQ(timestampSeconds("20:1-07-02 10:00:00"), std::nullopt);  // a nibble above 9
    EXPECT_EQ(timestampSeconds("2014-13-02 10:00:00"), std::nullopt);
    EXPECT_EQ(timestampSeconds("2014-07-02 10:00"), std::nullopt);
}

}  // namespace
}  // namespace strovik::columns
