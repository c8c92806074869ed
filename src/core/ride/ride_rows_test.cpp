#include "core/ride/ride_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace strovik::ride {
namespace {

// A row's seconds, kept from the stamp before where only the seconds field
// moved, are always those of its own stamp read afresh.
TEST(RideRow, SecondsAreThoseOfEachStampReadAfresh) {
    const char* const stamps[] = {
        "2019-03-31 23:59:58", "2019-03-31 23:59:58", "2019-03-31 23:59:59", "2019-04-01 00:00:00",
        "2019-04-01 00:00:07", "2019-04-01 00:00:60", "2019-04-01 00:00:09", "2019-04-01 00:00:5:",
        "2019-04-01 00:00:00", "2019-04-01 00:60:01", "2019-04-01 00:60:02", "2019-04-01 00:01:02",
        "2019-04-01 00:01:01", "20XX-04-01 00:01:03", "2019-04-01 00:01:59", "2019-04-01 00:02:00",
    };
    const std::vector<columns::Column> table = columns::columnModel(1, 0);
    LogEntry entry{};
    const RowSnapshot snapshot{0, entry, 0.0f, {}, 1, 0};
    RideRow row(table);
    for (const char* stamp : stamps) {
        std::copy_n(stamp, 19, entry.timestamp.begin());
        row.take(snapshot, {});
        EXPECT_EQ(row.seconds(), columns::timestampSeconds(stamp)) << stamp;
    }
}

}  // namespace
}  // namespace strovik::ride
