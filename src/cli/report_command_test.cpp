// The report of generated sticks, made in the test's process: the same
// bytes whatever the jobs and however often; a stick with too few charges
// and one whose pack is below 70 % said as such; a page never written
// over a log.

#include "cli/report_command.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/report/faults_seen.hpp"
#include "core/ride/fault_episodes.hpp"
#include "core/ride/log_row_source.hpp"
#include "stick.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::cli {
namespace {

// Binary mode hands the bytes over as stored, line ends too, so two pages or logs can be compared
// byte for byte. A file that cannot be opened reads as an empty string instead of failing, so a
// test that compares texts first asserts that one of them is not empty.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What one run left behind: the outcome it returned, the page as read back from disk, and the text
// of its two streams.
struct Made {
    CommandOutcome outcome;
    std::string page;
    std::string out;
    std::string errors;
};

class ReportCommandTest : public ::testing::Test {
protected:
    // The fixed seed makes equal arguments give equal logs. The failure check is EXPECT, since
    // ASSERT cannot be used in a function that returns a value; writeStick answers "" when all
    // went well. A damagedCharge of -1 damages none.
    std::filesystem::path stick(const std::string& name, int months, int chargesPerMonth, double fade,
                                int damagedCharge = -1) {
        const auto dir = root.path() / name;
        std::filesystem::create_directories(dir);
        loggen::StickOptions o;
        o.dir = dir;
        o.months = months;
        o.chargesPerMonth = chargesPerMonth;
        o.capacityFade = fade;
        o.seed = 3;
        o.damagedCharge = damagedCharge;
        EXPECT_EQ(loggen::writeStick(o), "");
        return dir;
    }

    Made make(const std::filesystem::path& folder, const std::filesystem::path& file, unsigned jobs,
              std::optional<std::string> date = std::nullopt) {
        return makeOf({folder}, file, jobs, std::move(date));
    }

    // Runs the command as the command line would, but with string streams and a fixed version.
    // Token and progress keep their defaults, so nothing stops the run. The page is read from
    // `file` after the command returns: after a refused run it holds whatever stood at that path
    // before, or nothing.
    Made makeOf(std::vector<std::filesystem::path> folders, const std::filesystem::path& file, unsigned jobs,
                std::optional<std::string> date = std::nullopt, bool fleet = false) {
        ReportArguments args;
        args.folders = std::move(folders);
        args.fleet = fleet;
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

    // googletest builds a new fixture for each test, so each starts with its own folder. Sticks
    // are subfolders of it and pages normally go beside them, not inside, so a page does not end
    // up among the logs of a later run.
    testing::TempFolder root;
};

TEST_F(ReportCommandTest, SameBytesForAnyJobsAndEveryRun) {
    const auto dir = stick("stick", 3, 2, 0.08);
    const Made one = make(dir, root.path() / "one.html", 1);
    const Made four = make(dir, root.path() / "four.html", 4);
    const Made again = make(dir, root.path() / "again.html", 4);
    EXPECT_FALSE(one.outcome.usageError || one.outcome.outputError || one.outcome.logsNotWhole);
    // The printed name is the path as it was asked for, followed by one line end and nothing else.
    EXPECT_EQ(one.out, (root.path() / "one.html").string() + "\n");
    ASSERT_FALSE(one.page.empty());
    EXPECT_EQ(one.page, four.page);
    EXPECT_EQ(one.page, again.page);
    EXPECT_NE(one.page.find("strovik-cli 9.9.9"), std::string::npos);
    // "dated 2" is how the mark of --date would begin for any year from 2000 to 2999, so its
    // absence shows that the run's own date does not slip in.
    EXPECT_EQ(one.page.find("dated 2"), std::string::npos);
    // Nothing that would fetch or run anything.
    for (const char* active : {"<script", "http://", "https://", "src=", "url(", "@import", "<link"})
        EXPECT_EQ(one.page.find(active), std::string::npos) << active;
    // Only the logs' own content decides: the same page from a copy elsewhere.
    const auto copy = root.path() / "copy";
    // The copy has another folder name as well as another path, so equal pages show that neither
    // gets into a single stick's page when the output file is named.
    std::filesystem::copy(dir, copy);
    EXPECT_EQ(make(copy, root.path() / "copy.html", 2).page, one.page);
    // The date only when asked for.
    EXPECT_NE(make(dir, root.path() / "dated.html", 1, "2026-12-18").page.find("dated 2026-12-18"), std::string::npos);
}

TEST_F(ReportCommandTest, SaysWhatTheStickCannotTell) {
    // One month of two charges gives the 2 that the page must name. With too few charges there is
    // no percentage, so the verdict about 70 % must be missing too, not merely the figure.
    const Made few = make(stick("few", 1, 2, 0.08), root.path() / "few.html", 2);
    EXPECT_NE(few.page.find("State of health: <span class=\"soh\">not measured"), std::string::npos);
    EXPECT_NE(few.page.find("Only 2 usable charges"), std::string::npos);
    EXPECT_EQ(few.page.find("Below 70 %"), std::string::npos);

    // Twelve months of one charge each are enough to measure, and a fade of 0.35 takes the pack
    // below 70 %.
    const Made worn = make(stick("worn", 12, 1, 0.35), root.path() / "worn.html", 2);
    EXPECT_NE(worn.page.find("Below 70 % of the first months"), std::string::npos);
    EXPECT_NE(worn.page.find("worth a dealer"), std::string::npos);
}

TEST_F(ReportCommandTest, NoLogNoPage) {
    const auto empty = root.path() / "empty";
    std::filesystem::create_directories(empty);
    // A folder without logs counts as a usage error. The page must not exist at all afterwards,
    // not even as an empty file.
    const Made made = make(empty, root.path() / "empty.html", 1);
    EXPECT_TRUE(made.outcome.usageError);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "empty.html"));
}

TEST_F(ReportCommandTest, NeverWritesOverALog) {
    const auto dir = stick("stick", 1, 1, 0.08);
    const auto log = dir / "00000001.DRV";
    const std::string before = fileText(log);
    // Without this the last comparison would also pass if the log were missing, as both readings
    // would then be empty.
    ASSERT_FALSE(before.empty());
    const Made made = make(dir, log, 1);
    EXPECT_TRUE(made.outcome.usageError);
    EXPECT_EQ(fileText(log), before);
}

// The usage figures the stick simulated on purpose reach the page: a model
// that measures insulation resistance and one that does not.
TEST_F(ReportCommandTest, ShowsTheUsageTheStickSimulated) {
    for (const int model : {0, 1}) {
        SCOPED_TRACE("model " + std::to_string(model));
        const auto dir = root.path() / ("usage" + std::to_string(model));
        std::filesystem::create_directories(dir);
        // Filled in here instead of through stick(), which sets neither the model nor another
        // seed. The fade stays at its default.
        loggen::StickOptions o;
        o.dir = dir;
        o.model = model;
        o.months = 6;
        o.chargesPerMonth = 2;
        o.seed = 8;
        ASSERT_EQ(loggen::writeStick(o), "");
        const std::string truth = fileText(dir / "truth.json");
        // Cuts the number after a key out of the JSON text. The 4 stands for two quotes, the colon
        // and the blank: for "cold_charges": 5, the key has 12 letters, so the value starts 16
        // after `at`, the comma is at 17, and 1 character is taken. The key must be in the file,
        // and its value must hold no comma or brace.
        const auto truthOf = [&](const std::string& key) {
            const std::size_t at = truth.find("\"" + key + "\": ");
            return truth.substr(at + key.size() + 4, truth.find_first_of(",}", at) - at - key.size() - 4);
        };
        const Made made = make(dir, root.path() / ("usage" + std::to_string(model) + ".html"), 2);
        // The characters around each number are part of the search: ": " before and ";" or " ("
        // after, so that an expected 1 is not found inside 12 or 21.
        const std::string said[] = {
            "Discharge current limit",
            "Power: the battery granted " + std::string(model == 0 ? "240" : "330") + " A in the first months",
            "or a cell below 3.0 V): " + truthOf("deep_discharges") + ";",
            "Charges with charging current below 0 &deg;C: " + truthOf("cold_charges") + " (",
            "Charging habits: 100 % of",
        };
        for (const std::string& s : said) EXPECT_NE(made.page.find(s), std::string::npos) << s;
        // The battery's alarm with its logs and its episodes; the kickstand, not the battery's, without.
        EXPECT_TRUE(std::regex_search(
            made.page, std::regex(R"(Over Temperature Alarm</td><td class="n">\d+</td><td class="n">\d+</td>)")));
        EXPECT_TRUE(std::regex_search(
            made.page, std::regex(R"(Kickstand is down in Drive Mode</td><td class="n">\d+</td><td class="n"></td>)")));
        // Kept without its number, so that for model 1 the sentence fails the test whatever value
        // it might carry.
        const std::string insulation = "Lowest insulation resistance the battery measured: ";
        if (model == 0)
            EXPECT_NE(made.page.find(insulation + truthOf("lowest_insulation_kohm") + " kOhm"), std::string::npos);
        else
            EXPECT_EQ(made.page.find(insulation), std::string::npos);
    }
}

TEST_F(ReportCommandTest, ListsTheFaultsTheRideBookLists) {
    const auto dir = stick("stick", 2, 2, 0.08);
    std::size_t faults = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // The generator puts truth.json beside the logs, and that is no log to read.
        if (entry.path().extension() == ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const ride::LogToRead log{entry.path(), 0, 0};
        report::FaultsSeen seen;
        ride::FaultEpisodeBuilder book(ride::FaultEpisodeBuilder::kFaultsOnly);
        // Both consumers are fed by one pass over the log, so a difference can come from how they
        // collect faults but not from what was read.
        ride::RideConsumer* consumers[] = {&seen, &book};
        ASSERT_EQ(ride::readRideRows(log, consumers), LogOutcome::Ok);
        std::vector<std::string> bookFaults;
        for (const ride::FaultName& f : book.result().faults) bookFaults.push_back(f.text());
        // Compared as lists: the order and the number of the faults must agree, not just the set
        // of names.
        EXPECT_EQ(seen.texts(), bookFaults);
        faults += seen.texts().size();
    }
    EXPECT_GT(faults, 0u);  // the stick's logs show faults
}

// Several sticks make one page: the bikes ranked by state of health, the
// lowest first and those without one last, then each bike's report as it
// stands alone; what is said of a stick carries its folder.
TEST_F(ReportCommandTest, AFleetPageRanksTheBikesAndHoldsEachReport) {
    const auto young = stick("young", 3, 2, 0.02);
    const auto worn = stick("worn", 12, 1, 0.35);
    // A folder's name is text on the page, whatever it holds.
    const auto few = stick("few <img src=x onerror=alert(1)>", 1, 3, 0.08, 1);
    // The sticks are given as young, worn, few, but must rank as worn, young, few. The anchors
    // number them in the order given, so the rows are expected as #stick-2, #stick-1, #stick-3.
    const Made fleet = makeOf({young, worn, few}, root.path() / "fleet.html", 1);
    EXPECT_FALSE(fleet.outcome.usageError || fleet.outcome.outputError);
    EXPECT_TRUE(fleet.outcome.logsNotWhole);  // the damaged charge
    ASSERT_NE(fleet.page.find("<h1>Fleet battery report</h1>"), std::string::npos);
    EXPECT_NE(fleet.page.find("3 bikes"), std::string::npos);
    const std::size_t wornRow = fleet.page.find("href=\"#stick-2\"");
    const std::size_t youngRow = fleet.page.find("href=\"#stick-1\"");
    const std::size_t fewRow = fleet.page.find("href=\"#stick-3\"");
    // Checking the last row is enough: npos is the largest value, so the two comparisons below
    // fail if either of the other rows is missing.
    ASSERT_NE(fewRow, std::string::npos);
    EXPECT_LT(wornRow, youngRow);
    EXPECT_LT(youngRow, fewRow);
    EXPECT_NE(fleet.page.find("below 70 % of its first months"), std::string::npos);
    EXPECT_NE(fleet.page.find("no state of health"), std::string::npos);
    EXPECT_NE(fleet.page.find("1 log damaged or unreadable"), std::string::npos);
    EXPECT_EQ(fleet.page.find("<img"), std::string::npos);
    EXPECT_NE(fleet.page.find("few &lt;img src=x"), std::string::npos);

    // Each bike's report whole, in the order given.
    std::size_t at = 0;
    for (const auto& dir : {young, worn, few}) {
        const std::string alone = make(dir, root.path() / (dir.filename().string() + ".html"), 1).page;
        // The 7 skips "<body>" and its line end, leaving what stands between the body tags of the
        // page made alone. That text must occur unchanged in the fleet's page.
        const std::size_t from = alone.find("<body>\n") + 7;
        const std::string body = alone.substr(from, alone.rfind("</body>") - from);
        const std::size_t found = fleet.page.find(body);
        ASSERT_NE(found, std::string::npos) << dir;
        // Each report must begin after the one before it, which proves the order given and not the
        // order of rank.
        EXPECT_GT(found, at);
        at = found;
    }
    // Verdicts and problems name their stick.
    EXPECT_NE(fleet.errors.find(worn.string() + ": Capacity now"), std::string::npos) << fleet.errors;
    EXPECT_NE(fleet.errors.find(few.string() + ": File 0000"), std::string::npos) << fleet.errors;
    EXPECT_NE(fleet.errors.find(few.string() + ": Only "), std::string::npos) << fleet.errors;

    // Three jobs instead of one: the order in which sticks or logs finish must not show on a
    // fleet's page either.
    EXPECT_EQ(makeOf({young, worn, few}, root.path() / "again.html", 3).page, fleet.page);
    // --sticks makes a fleet's page of one stick.
    const Made one = makeOf({young}, root.path() / "one.html", 1, std::nullopt, true);
    EXPECT_NE(one.page.find("1 bike &middot;"), std::string::npos);
    EXPECT_NE(one.errors.find(young.string() + ": Capacity now"), std::string::npos) << one.errors;
}

// The bad dates each break one rule: a day of one digit, 29 February in 2025, which is no leap
// year as 2024 is, month 13, slashes, a year of two digits, nothing at all, and a trailing blank,
// which is not trimmed away.
TEST(ReportDate, OnlyRealDatesWrittenInFull) {
    for (const char* good : {"2026-12-18", "2024-02-29", "2000-01-01"}) EXPECT_TRUE(validReportDate(good)) << good;
    for (const char* bad : {"2026-12-1", "2025-02-29", "2026-13-01", "2026/12/18", "26-12-18", "", "2026-12-18 "})
        EXPECT_FALSE(validReportDate(bad)) << bad;
}

}  // namespace
}  // namespace strovik::cli
