#include "core/ride/ride_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/columns/fault_texts.hpp"
#include "core/columns/time_stamp.hpp"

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

// The entries of the last few fault states are kept: rows going round
// more states than are kept, and back, still show each one's own entries.
TEST(RideRow, FaultsAreThoseOfEachRowsFaultState) {
    const std::vector<columns::Column> table = columns::columnModel(1, 0);
    LogEntry entry{};
    const RowSnapshot snapshot{0, entry, 0.0f, {}, 1, 0};
    RideRow row(table);
    struct State {
        std::uint8_t byte;
        std::uint8_t mask;
        std::uint8_t code;
    };
    const State states[] = {{0, 0x00, 0}, {6, 0x01, 0}, {0, 0x00, 0}, {5, 0x02, 0}, {6, 0x01, 12}, {4, 0x80, 0},
                            {6, 0x05, 0}, {3, 0x10, 3}, {0, 0x00, 0}, {6, 0x01, 0}, {5, 0x02, 0},  {4, 0x80, 0}};
    bool someShown = false;
    for (int round = 0; round < 2; ++round) {
        for (const State& s : states) {
            entry.faultInfo.faultBytes = {};
            entry.faultInfo.faultBytes[s.byte] = s.mask;
            entry.dmcInfo.faultCode = s.code;
            row.take(snapshot, {});
            std::vector<const FaultEntry*> expected;
            columns::matchingFaults(entry.faultInfo, entry.dmcInfo, 1, expected);
            const std::span<const FaultEntry* const> got = row.faults();
            EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin(), expected.end()))
                << "byte " << int(s.byte) << " mask " << int(s.mask) << " code " << int(s.code);
            someShown = someShown || !expected.empty();
        }
    }
    EXPECT_TRUE(someShown);  // the states above show entries of the table
}

}  // namespace
}  // namespace strovik::ride
