/*
 * Runs outputClash and conversionOutputs against real files and links on disk. The fixture makes a
 * temporary folder holding one log and one plain text file, and its helper passes that folder as
 * the only place to look for logs. The tests then point outputs at the log, at each other or at
 * neither, by name and through links, and skip what the file system cannot offer.
 */
#include "core/app/output_clash.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/odd_files.hpp"
#include "testing/temp_folder.hpp"

namespace strovik {
namespace {

using strovik::testing::TempFolder;

class OutputClashTest : public ::testing::Test {
protected:
    OutputClashTest() {
        std::filesystem::create_directory(stick);
        std::ofstream(stick / "00000001.DRV") << "a log";
        std::ofstream(stick / "notes.txt") << "not a log";
    }

    std::optional<std::string> clash(const std::vector<NamedOutput>& outputs) const {
        const std::filesystem::path folders[] = {stick};
        return outputClash(outputs, folders);
    }

    // Declaration order matters: stick is built from root and log from stick, and all three are
    // ready before the constructor body writes into the folder.
    TempFolder root;
    const std::filesystem::path stick = root / "stick";
    const std::filesystem::path log = stick / "00000001.DRV";
};

TEST_F(OutputClashTest, AnOutputThatIsALogOrTheOtherOutputIsRefused) {
    std::error_code error;
    // The error_code overload reports failure instead of throwing, so a file system without hard
    // links only turns that case off.
    std::filesystem::create_hard_link(log, root / "hard.csv", error);
#ifdef _WIN32
    // Windows gives the check no file identity: a hard link there is a
    // file of its own (said in the guide).
    const bool hard = false;
#else
    const bool hard = !error;
#endif
    // One failed link switches off every case marked needsLinks. h.svg is never created, so
    // to-picture.csv points at a missing file and its match has to come from the resolved names,
    // not from a file identity.
    const bool links = testing::makeSymlink(log, root / "to-log.csv") &&
                       testing::makeSymlink(root / "h.svg", root / "to-picture.csv") &&
                       testing::makeDirectorySymlink(stick, root / "stick-link");
    struct Case {
        const char* what;
        std::vector<NamedOutput> outputs;
        std::string said;  // empty: no clash
        bool needsLinks = false;
        bool needsHardLink = false;
    };
    const std::string logText = log.string();
    const std::vector<Case> cases = {
        {"two files of their own", {{"--out", root / "h.csv"}, {"--plot", root / "h.svg"}}, ""},
        {"a file beside the logs", {{"--out", stick / "health.csv"}}, ""},
        {"a file that is no log", {{"--out", stick / "notes.txt"}}, ""},
        {"the log itself", {{"--out", log}}, "--out: " + logText + " is the log file " + logText},
        {"the log by another way", {{"--out", stick / "." / "00000001.DRV"}}, "is the log file " + logText},
        {"a link to the log", {{"--out", root / "to-log.csv"}}, "is the log file " + logText, true},
        {"the log through a linked folder", {{"--out", root / "stick-link" / "00000001.DRV"}}, "is the log file", true},
        {"a hard link of the log", {{"--out", root / "hard.csv"}}, "is the log file", false, true},
        {"one name twice",
         {{"--out", root / "h.svg"}, {"--plot", root / "h.svg"}},
         "--out and --plot name one file (" + (root / "h.svg").string() + "); give each its own\n"},
        {"a link to the other output",
         {{"--out", root / "to-picture.csv"}, {"--plot", root / "h.svg"}},
         "--out and --plot name one file",
         true},
    };
    for (const Case& c : cases) {
        if ((c.needsLinks && !links) || (c.needsHardLink && !hard)) continue;
        const std::optional<std::string> said = clash(c.outputs);
        if (c.said.empty()) {
            // The streamed *said is evaluated only when the expectation fails, which here means
            // said holds a value.
            EXPECT_FALSE(said) << c.what << ": " << *said;
        } else {
            ASSERT_TRUE(said) << c.what;
            EXPECT_NE(said->find(c.said), std::string::npos) << c.what << ": " << *said;
            EXPECT_TRUE(said->ends_with("\n")) << c.what;
        }
    }
    // Placed after the loop, so the cases that need no links have already run and their failures
    // still count.
    if (!links || !hard) GTEST_SKIP() << "no symbolic or hard links here";
}

TEST_F(OutputClashTest, ALogThatLinksToAnOutputIsRefusedToo) {
    // Renaming over the output would take the log's bytes with it.
    std::ofstream(root / "table.csv") << "a log kept elsewhere";
    if (!testing::makeSymlink(root / "table.csv", stick / "00000002.CHG")) GTEST_SKIP() << "no symbolic links here";
    const std::optional<std::string> said = clash({{"--out", root / "table.csv"}});
    ASSERT_TRUE(said);
    // The log's link resolves to table.csv, the same name as the output, yet the message gives the
    // link's own path in the stick folder.
    EXPECT_NE(said->find("is the log file " + (stick / "00000002.CHG").string()), std::string::npos) << *said;
}

TEST_F(OutputClashTest, AConversionChecksTheNamesItMayReplace) {
    const std::filesystem::path out = root / "out";
    EXPECT_TRUE(conversionOutputs(out, ".csv", "--out").empty());  // not made yet
    std::filesystem::create_directory(out);
    std::ofstream(out / "2012-05-03 10-00-00.csv") << "rows";
    std::ofstream(out / "other.xlsx") << "book";
    // Only the ending is compared, so other.xlsx is left out here and found by the .xlsx call
    // below.
    const std::vector<NamedOutput> csv = conversionOutputs(out, ".csv", "--out");
    ASSERT_EQ(csv.size(), 1u);
    EXPECT_EQ(csv[0].path, out / "2012-05-03 10-00-00.csv");
    EXPECT_EQ(csv[0].option, "--out");
    EXPECT_EQ(conversionOutputs(out, ".xlsx", "--out").size(), 1u);
}

}  // namespace
}  // namespace strovik
