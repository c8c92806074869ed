// The report of generated sticks, made in the test's process: the same
// bytes whatever the jobs and however often; a stick with too few charges
// and one whose pack is below 70 % said as such; a page never written
// over a log.

#include "cli/report_command.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/report/faults_seen.hpp"
#include "core/ride/fault_episodes.hpp"
#include "core/ride/log_row_source.hpp"
#include "stick.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::cli {
namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Made {
    CommandOutcome outcome;
    std::string page;
    std::string out;
    std::string errors;
};

class ReportCommandTest : public ::testing::Test {
protected:
    std::filesystem::path stick(const std::string& name, int months, int chargesPerMonth, double fade) {
        const auto dir = root.path() / name;
        std::filesystem::create_directories(dir);
        loggen::StickOptions o;
        o.dir = dir;
        o.months = months;
        o.chargesPerMonth = chargesPerMonth;
        o.capacityFade = fade;
        o.seed = 3;
        EXPECT_EQ(loggen::writeStick(o), "");
        return dir;
    }

    Made make(const std::filesystem::path& folder, const std::filesystem::path& file, unsigned jobs,
              std::optional<std::string> date = std::nullopt) {
        ReportArguments args;
        args.folder = folder;
        args.outputFile = file;
        args.jobs = jobs;
        args.date = std::move(date);
        args.version = "9.9.9";
        std::ostringstream out;
        std::ostringstream errors;
        Made made;
        made.outcome = reportCommand(args, out, errors);
        made.page = fileText(file);
        made.out = out.str();
        made.errors = errors.str();
        return made;
    }

    testing::TempFolder root;
};

TEST_F(ReportCommandTest, SameBytesForAnyJobsAndEveryRun) {
    const auto dir = stick("stick", 3, 2, 0.08);
    const Made one = make(dir, root.path() / "one.html", 1);
    const Made four = make(dir, root.path() / "four.html", 4);
    const Made again = make(dir, root.path() / "again.html", 4);
    EXPECT_FALSE(one.outcome.usageError || one.outcome.outputError || one.outcome.logsNotWhole);
    EXPECT_EQ(one.out, (root.path() / "one.html").string() + "\n");
    ASSERT_FALSE(one.page.empty());
    EXPECT_EQ(one.page, four.page);
    EXPECT_EQ(one.page, again.page);
    EXPECT_NE(one.page.find("strovik-cli 9.9.9"), std::string::npos);
    EXPECT_EQ(one.page.find("dated 2"), std::string::npos);
    // Nothing that would fetch or run anything.
    for (const char* active : {"<script", "http://", "https://", "src=", "url(", "@import", "<link"})
        EXPECT_EQ(one.page.find(active), std::string::npos) << active;
    // Only the logs' own content decides: the same page from a copy elsewhere.
    const auto copy = root.path() / "copy";
    std::filesystem::copy(dir, copy);
    EXPECT_EQ(make(copy, root.path() / "copy.html", 2).page, one.page);
    // The date only when asked for.
    EXPECT_NE(make(dir, root.path() / "dated.html", 1, "2026-12-18").page.find("dated 2026-12-18"), std::string::npos);
}

TEST_F(ReportCommandTest, SaysWhatTheStickCannotTell) {
    const Made few = make(stick("few", 1, 2, 0.08), root.path() / "few.html", 2);
    EXPECT_NE(few.page.find("State of health: <span class=\"soh\">not measured"), std::string::npos);
    EXPECT_NE(few.page.find("Only 2 usable charges"), std::string::npos);
    EXPECT_EQ(few.page.find("Below 70 %"), std::string::npos);

    const Made worn = make(stick("worn", 12, 1, 0.35), root.path() / "worn.html", 2);
    EXPECT_NE(worn.page.find("Below 70 % of the first months"), std::string::npos);
    EXPECT_NE(worn.page.find("worth a dealer"), std::string::npos);
}

TEST_F(ReportCommandTest, NoLogNoPage) {
    const auto empty = root.path() / "empty";
    std::filesystem::create_directories(empty);
    const Made made = make(empty, root.path() / "empty.html", 1);
    EXPECT_TRUE(made.outcome.usageError);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "empty.html"));
}

TEST_F(ReportCommandTest, NeverWritesOverALog) {
    const auto dir = stick("stick", 1, 1, 0.08);
    const auto log = dir / "00000001.DRV";
    const std::string before = fileText(log);
    ASSERT_FALSE(before.empty());
    const Made made = make(dir, log, 1);
    EXPECT_TRUE(made.outcome.usageError);
    EXPECT_EQ(fileText(log), before);
}

TEST_F(ReportCommandTest, ListsTheFaultsTheRideBookLists) {
    const auto dir = stick("stick", 2, 2, 0.08);
    std::size_t faults = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const ride::LogToRead log{entry.path(), 0, 0};
        report::FaultsSeen seen;
        ride::FaultEpisodeBuilder book(ride::FaultEpisodeBuilder::kFaultsOnly);
        ride::RideConsumer* consumers[] = {&seen, &book};
        ASSERT_EQ(ride::readRideRows(log, consumers), LogOutcome::Ok);
        std::vector<std::string> bookFaults;
        for (const ride::FaultName& f : book.result().faults) bookFaults.push_back(f.text());
        EXPECT_EQ(seen.texts(), bookFaults);
        faults += seen.texts().size();
    }
    EXPECT_GT(faults, 0u);  // the stick's logs show faults
}

TEST(ReportDate, OnlyRealDatesWrittenInFull) {
    for (const char* good : {"2026-12-18", "2024-02-29", "2000-01-01"}) EXPECT_TRUE(validReportDate(good)) << good;
    for (const char* bad : {"2026-12-1", "2025-02-29", "2026-13-01", "2026/12/18", "26-12-18", "", "2026-12-18 "})
        EXPECT_FALSE(validReportDate(bad)) << bad;
}

}  // namespace
}  // namespace strovik::cli
