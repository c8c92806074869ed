/*
 * Tests the selection commands on small hand-built catalogues, and the two number readers
 * directly. Most tests fill an AppState through entry(), run a command and compare the marks, in
 * list order, with an expected vector. Several run commands one after another on the same state,
 * so each expectation there builds on the marks the previous command left.
 */
#include "core/app/selection.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace strovik {
namespace {

// Any kind other than "DRV" becomes Charge. The time is the same for all entries, so they differ
// only in kind, size, name and mark.
LogFileEntry entry(const std::string& kind, std::uintmax_t size, bool checked, const std::string& name = "") {
    LogFileEntry e;
    e.kind = kind == "DRV" ? LogKind::Drive : LogKind::Charge;
    e.modified = {2012, 5, 3, 14, 22, 10};
    e.sizeBytes = size;
    e.fileName = name;
    e.checked = checked;
    return e;
}

std::vector<bool> marks(const AppState& state) {
    std::vector<bool> m;
    for (const auto& e : state.fileNameList) m.push_back(e.checked);
    return m;
}

TEST(SmallFileThreshold, ReadsTheTextLikeStrtolAndCountsKilobytesOfAThousand) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        std::int64_t bytes;
    };
    // The cases cover where reading stops (a point, a letter, a lone sign), leading blanks and
    // zeros, and both sides of the upper saturation limit.
    for (const Case& c : {
             Case{"10", 10000},
             Case{"10.9", 10000},
             Case{"", 0},
             Case{"abc", 0},
             Case{"-", 0},
             Case{"  \t+7kb", 7000},
             Case{" -5", -5000},
             Case{"0010", 10000},
             Case{"2147484", 2147484000},  // beyond a 32-bit byte count
             Case{"9223372036854775", 9223372036854775000},
             Case{"9223372036854776", kMax},  // the product would overflow
             Case{"99999999999999999999999", kMax},
             Case{"-9223372036854776", kMin},
             Case{"-99999999999999999999999", kMin},
         })
        EXPECT_EQ(smallFileThresholdBytes(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(LabelSize, IsTheNumberAfterKindDateAndTime) {
    // The run of blanks before the size must not count as a word, and reading ends at the blank
    // before "bytes".
    EXPECT_EQ(labelSizeBytes("DRV  2012-05-03 14:22:10   10001 bytes"), 10001);
    EXPECT_EQ(labelSizeBytes("CHG  2012-05-03 14:22:10   5000000000 bytes"), 5000000000);
}

TEST(ClearSmallFiles, UnchecksAtOrBelowTheThresholdAndLeavesTheRest) {
    AppState state;
    state.fileNameList = {entry("DRV", 10000, true), entry("CHG", 10001, true), entry("DRV", 9999, false),
                          entry("CHG", 20000, false), entry("DRV", 5000000000, true)};
    // Text without digits gives 0 and "-3" gives -3000; both lie below every size here, so no mark
    // changes.
    clearSmallFiles(state, "abc");
    EXPECT_EQ(marks(state), (std::vector<bool>{true, true, false, false, true}));
    clearSmallFiles(state, "-3");
    EXPECT_EQ(marks(state), (std::vector<bool>{true, true, false, false, true}));
    // The threshold is 10000 bytes: the entry of exactly that size loses its mark, the one of
    // 10001 keeps it. The unchecked 9999 entry stays unchecked.
    clearSmallFiles(state, "10");
    EXPECT_EQ(marks(state), (std::vector<bool>{false, true, false, false, true}));
    clearSmallFiles(state, "4999999");  // just below the 5 GB file
    EXPECT_EQ(marks(state), (std::vector<bool>{false, false, false, false, true}));
    clearSmallFiles(state, "99999999999999999999999");
    EXPECT_EQ(marks(state), (std::vector<bool>{false, false, false, false, false}));
}

TEST(SelectionCommands, SetTheMarksByKindOverWhatWasCheckedByHand) {
    AppState state;
    // Each kind has one checked and one unchecked entry, so a command that only added or only
    // removed marks would fail.
    state.fileNameList = {entry("DRV", 1, false), entry("CHG", 2, true), entry("CHG", 3, false), entry("DRV", 4, true)};
    selectAllDrive(state);
    EXPECT_EQ(marks(state), (std::vector<bool>{true, false, false, true}));
    selectAllCharge(state);
    EXPECT_EQ(marks(state), (std::vector<bool>{false, true, true, false}));
    selectAll(state);
    EXPECT_EQ(marks(state), (std::vector<bool>{true, true, true, true}));
    clearAll(state);
    EXPECT_EQ(marks(state), (std::vector<bool>{false, false, false, false}));
}

TEST(SelectionCommands, DoNothingOnAnEmptyList) {
    AppState state;
    selectAll(state);
    selectAllDrive(state);
    clearSmallFiles(state, "10");
    EXPECT_TRUE(state.fileNameList.empty());
}

TEST(KeepOnlyKind, NarrowsWithoutCheckingAnythingNew) {
    AppState state;
    state.fileNameList = {entry("DRV", 1, false), entry("CHG", 2, true), entry("DRV", 3, true)};
    keepOnlyKind(state, LogKind::Drive);
    // The first Drive entry stays unchecked although its kind is the one kept.
    EXPECT_EQ(marks(state), (std::vector<bool>{false, false, true}));
}

TEST(SelectByNames, ChecksExactlyTheNamedFilesIgnoringCase) {
    AppState state;
    // The first entry starts checked but is not named, which shows that earlier marks are dropped.
    state.fileNameList = {entry("DRV", 1, true, "00000001.DRV"), entry("CHG", 2, false, "00000002.CHG"),
                          entry("DRV", 3, false, "00000003.LOG")};
    const std::vector<std::string> names{"00000002.chg", "00000003.LOG", "00000009.DRV"};
    EXPECT_EQ(selectByNames(state, names), std::vector<std::string>{"00000009.DRV"});
    EXPECT_EQ(marks(state), (std::vector<bool>{false, true, true}));
}

}  // namespace
}  // namespace strovik
