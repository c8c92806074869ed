// Runs the built strovik-cli health as a process on generated sticks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "stick.hpp"
#include "testing/csv_reader.hpp"
#include "testing/odd_files.hpp"
#include "testing/scratch_mount.hpp"
#include "testing/temp_folder.hpp"

namespace {

using strovik::testing::TempFolder;

// Binary mode keeps the CSV's \r\n as written, so texts compare byte for byte. A file that cannot
// be opened gives an empty string, just as an empty file does.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes a path one word for the shell, spaces included. Quotes inside the text are not escaped, so
// a path must hold none. In a POSIX shell a newline between double quotes stays part of the word,
// which the fleet test needs for its folder name.
std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// What one process left behind, copied out of the capture files, so it stays valid after the next
// run overwrites them.
struct HealthRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Builds sticks under a temporary root and runs the tool on them through the shell. The captured
// streams lie in the root beside the stick folders, not inside them, so they never show up in a
// stick's own listing.
class HealthCommandTest : public ::testing::Test {
protected:
    // A stick of two months, two charges a month; `damaged` charge cut.
    std::filesystem::path stick(const std::string& name, std::uint64_t seed, int damaged = -1) {
        const auto dir = root.path() / name;
        std::filesystem::create_directories(dir);
        strovik::loggen::StickOptions o;
        o.dir = dir;
        o.months = 2;
        o.chargesPerMonth = 2;
        o.seed = seed;
        // The default of -1 cuts no charge; the tests that use it expect exit code 0 from such a
        // stick.
        o.damagedCharge = damaged;
        // An empty string means the stick was written. This is EXPECT because gtest's ASSERT
        // macros return without a value and do not compile in a function that returns one.
        EXPECT_EQ(strovik::loggen::writeStick(o), "");
        // The truth is not a log: the tool leaves it alone.
        return dir;
    }

    // Runs the tool to its end with both streams redirected, then reads them back. Every call
    // writes to the same two files, so runs within a test must follow one another and cannot
    // overlap.
    HealthRun run(const std::string& arguments) {
        const auto out = root.path() / "stdout.txt";
        const auto err = root.path() / "stderr.txt";
        std::string command = inQuotes(STROVIK_CLI_PATH) + " health " + arguments + " >" + inQuotes(out.string()) +
                              " 2>" + inQuotes(err.string());
#ifdef _WIN32
        // std::system hands the line to cmd.exe, which strips the first and the last quote of a
        // line with several quoted parts. The extra pair is there to be stripped, leaving the
        // quotes around the paths whole.
        command = inQuotes(command);
        const int code = std::system(command.c_str());
#else
        const int status = std::system(command.c_str());
        // On POSIX the value is a wait status, not the exit code: an exit with 3 typically arrives
        // as 768, and WEXITSTATUS takes the 3 out of it. An end that was no normal exit becomes
        // -1, which matches none of the expected codes.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
        return {code, fileText(out), fileText(err)};
    }

    // gtest builds a new fixture for every test, so tests can reuse stick names such as "good"
    // without meeting each other's files.
    TempFolder root;
};

// The cell numbers in the tests count these 35 columns from 0: Kind is 1, Result 19, Note 20, and
// the usage figures run from 21 to 34. With a Stick column in front, each moves up by one. The
// closing \r\n makes a starts_with check fail if a further column is added at the end, so a new
// column must be entered here too.
const std::string kHeader =
    "File,Kind,Start,Odometer (mi),Capacity Estimate (Ah),Internal Resistance (mOhm),Sag at 100 A (V),"
    "End Imbalance (mV),Max Imbalance (mV),Weakest Module,Efficiency (Wh/mi),Weakest Module Below Others (%),"
    "Charge (Ah),Energy Charged (kWh),SOC Start (%),SOC End (%),Max Battery Temp Charging (C),"
    "Min Battery Temp Charging (C),Distance (mi),Result,Note,"
    // Appended after the columns tables already read, in this order.
    "Energy Out (kWh),Energy In (kWh),Charge Out (Ah),Charge In (Ah),Minutes Above 45 C,Minutes Above 55 C,"
    "Cold Charging (min),Hot Charging (min),Deep Discharges,Lowest SOC (%),Lowest Cell (V),Current Limit (A),"
    "Lowest Insulation (kOhm),Battery Faults\r\n";

// Checks a whole stick: exit code 0, a table on standard output with a line for every log, and the
// verdict kept apart on standard error.
TEST_F(HealthCommandTest, OneLinePerLogAndTheVerdictOnStandardError) {
    const auto good = stick("good", 3);
    const HealthRun r = run(inQuotes(good.string()));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.out.starts_with(kHeader));
    const strovik::testing::CsvTable table = strovik::testing::readCsv(r.out);
    ASSERT_EQ(table.error, "");
    // The expected number of lines is taken from the folder itself, as the stick's options fix the
    // number of charges but not that of rides. The .json file beside the logs is not counted.
    std::size_t logs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(good))
        if (entry.path().extension() != ".json") ++logs;
    ASSERT_EQ(table.rows.size(), logs + 1);
    // Row 0 is the header, hence the start at 1 here and the logs + 1 above.
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        const auto& cells = table.rows[i];
        SCOPED_TRACE(cells[0]);
        // Must stop the test on a mismatch, because the checks below index the cells directly.
        ASSERT_EQ(cells.size(), 35u);
        EXPECT_EQ(cells[19], "ok");
        EXPECT_EQ(cells[20], "");  // nothing to note
        // A charge has a capacity and no resistance, a ride the other way round.
        EXPECT_EQ(cells[1] == "CHG", !cells[4].empty());
        EXPECT_EQ(cells[1] == "DRV", !cells[5].empty());
        // Usage: energy and charge of every log; charging temperatures only of a charge.
        for (const std::size_t c : {21u, 22u, 23u, 24u, 25u, 29u, 30u}) EXPECT_FALSE(cells[c].empty()) << c;
        EXPECT_EQ(cells[1] == "CHG", !cells[27].empty());
        // A ride must have given energy out (cell 21) and a charge must have taken charge in (cell
        // 24). std::stod throws on an empty or non-numeric cell, which gtest reports as a failure
        // too.
        EXPECT_GT(std::stod(cells[cells[1] == "DRV" ? 21 : 24]), 0.0);
    }
    EXPECT_NE(r.err.find("Capacity now"), std::string::npos) << r.err;
    // Two months at two charges each, as stick() sets them, make the 4, none of them damaged.
    EXPECT_NE(r.err.find("From 4 charges"), std::string::npos) << r.err;
}

// Covers what changes with more than one folder: the Stick column, the stick's name before each
// message, and an exit code that one damaged log in one stick decides for the whole command.
TEST_F(HealthCommandTest, SeveralSticksAddAStickColumnAndExitAsSummary) {
    const auto first = stick("first", 5);
    // The third argument cuts one charge of this stick; the first stick stays whole, so the damage
    // must be reported for this one alone.
    const auto second = stick("second", 6, 1);
    const auto folders = inQuotes(first.string()) + " " + inQuotes(second.string());
    const HealthRun one = run("--jobs 1 " + folders);
    const HealthRun three = run("--jobs 3 " + folders);
    EXPECT_EQ(one.exitCode, 3);  // a damaged charge
    // The number of jobs may change the order in which logs are finished, but not the output. The
    // command stores each result at its log's index and reports problems after the reading, in
    // list order, so both streams must match to the byte.
    EXPECT_EQ(three.out, one.out);
    EXPECT_EQ(three.err, one.err);
    ASSERT_TRUE(one.out.starts_with("Stick," + kHeader));
    const strovik::testing::CsvTable table = strovik::testing::readCsv(one.out);
    ASSERT_EQ(table.error, "");
    std::size_t damaged = 0;
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        const auto& cells = table.rows[i];
        EXPECT_TRUE(cells[0] == first.string() || cells[0] == second.string()) << cells[0];
        // Result is cell 20 here, not 19, because the Stick column comes first.
        if (cells[20] == "damaged") {
            ++damaged;
            EXPECT_EQ(cells[0], second.string());
        }
    }
    EXPECT_EQ(damaged, 1u);
    EXPECT_NE(one.err.find(second.string() + ": "), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("is damaged or truncated; its health figures cover the rows before the damage."),
              std::string::npos);
    EXPECT_NE(one.err.find("Left out: "), std::string::npos) << one.err;

    // Asked for, one folder has the column too.
    const HealthRun alone = run("--sticks " + inQuotes(first.string()));
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    ASSERT_TRUE(alone.out.starts_with("Stick," + kHeader));
    const strovik::testing::CsvTable single = strovik::testing::readCsv(alone.out);
    ASSERT_EQ(single.error, "");
    for (std::size_t i = 1; i < single.rows.size(); ++i) EXPECT_EQ(single.rows[i][0], first.string());

    // Into a file: whole, and nothing on standard output.
    const auto file = root.path() / "table" / "health.csv";
    // The table gets a folder of its own so that the entries in it can be counted afterwards.
    std::filesystem::create_directories(file.parent_path());
    const HealthRun toFile = run("--out " + inQuotes(file.string()) + " " + folders);
    // Writing to a file succeeds, so the damaged charge still decides the code, as it did without
    // --out.
    EXPECT_EQ(toFile.exitCode, 3);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(fileText(file), one.out);
    // One entry, the table itself: a temporary file left over from the writing would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

// Pairs each kind of failure with its exit code and message, and checks that standard output stays
// empty in all of them.
TEST_F(HealthCommandTest, FailuresGiveTheExitCodesOfSummary) {
    const auto good = stick("good", 7);
    struct Case {
        const char* what;
        std::string arguments;
        int exitCode;
        std::string said;
    };
    // An empty `said` is found in every text, so the missing folder is checked by its exit code
    // alone. The path "good/.." is the root, which holds folders and captured streams but no logs
    // of its own. The output folder that is not there gives 1 and not 2, because the table is
    // written after the logs were listed and read.
    const std::vector<Case> cases = {
        {"no such folder", inQuotes((root.path() / "missing").string()), 2, ""},
        {"an output folder that is not there",
         "--out " + inQuotes((root.path() / "missing" / "h.csv").string()) + " " + inQuotes(good.string()), 1,
         "--out: cannot create " + (root.path() / "missing" / "h.csv").string() + ": "},
        {"a folder without logs", inQuotes((root.path() / "good" / "..").string()), 2,
         "No file Selected: Please select at least one file from the list.\n"},
        {"no jobs", "--jobs 0 " + inQuotes(good.string()), 2, "--jobs must be at least 1"},
#ifdef STROVIK_CLI_PLOT
        {"a picture that is no picture",
         "--plot " + inQuotes((root.path() / "h.jpg").string()) + " " + inQuotes(good.string()), 2,
         "--plot: the picture's name must end in .png or .svg\n"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HealthRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The command does not create the parent folder of an output; the failed --out must leave it
    // missing.
    EXPECT_FALSE(std::filesystem::exists(root.path() / "missing"));
}

// Before anything is read or written: an output that is one of the stick's
// logs (a rider's only copy), or that is the other output, is a usage error.
TEST_F(HealthCommandTest, AnOutputThatIsALogOrTheOtherOutputIsRefused) {
    const auto good = stick("good", 11);
    std::filesystem::path log;
    // Directory order is unspecified and the last match wins; whichever charge log that is serves
    // equally well.
    for (const auto& entry : std::filesystem::directory_iterator(good))
        if (entry.path().extension() == ".CHG") log = entry.path();
    ASSERT_FALSE(log.empty());
    // Taken before the first run, so that the comparisons below show whether a run changed the
    // log.
    const std::string bytes = fileText(log);
    // Where links cannot be made, the link case is left out and the other cases still run.
    const bool linked = strovik::testing::makeSymlink(log, root.path() / "link.csv");
    struct Case {
        const char* what;
        std::string arguments;
        std::string said;
    };
    // The shared name ends in .svg because the picture's name is checked before the outputs are
    // compared. With a name like h.csv the run would end at that check and never reach the clash.
    std::vector<Case> cases = {
        {"--out naming a log", "--out " + inQuotes(log.string()),
         "--out: " + log.string() + " is the log file " + log.string() + "; an output never replaces a log\n"},
#ifdef STROVIK_CLI_PLOT
        {"--out and --plot naming one file",
         "--out " + inQuotes((root.path() / "h.svg").string()) + " --plot " +
             inQuotes((root.path() / "h.svg").string()),
         "--out and --plot name one file (" + (root.path() / "h.svg").string() + "); give each its own\n"},
#endif
    };
    if (linked)
        cases.push_back({"--out naming a link to a log", "--out " + inQuotes((root.path() / "link.csv").string()),
                         "is the log file " + log.string()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HealthRun r = run(c.arguments + " " + inQuotes(good.string()));
        EXPECT_EQ(r.exitCode, 2);
        // A `said` that ends in a newline is the complete message and must be all of standard
        // error. Otherwise the text is compared with itself, which passes, and the search on the
        // next line does the checking.
        EXPECT_EQ(r.err, c.said.ends_with("\n") ? c.said : r.err);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(fileText(log), bytes);
    // Neither output may have been started when both name one file.
    EXPECT_FALSE(std::filesystem::exists(root.path() / "h.svg"));
    // The summary's book too.
    const std::string summary = inQuotes(STROVIK_CLI_PATH) + " summary --out " + inQuotes(log.string()) + " " +
                                inQuotes(good.string()) + " >" + inQuotes((root.path() / "o.txt").string()) + " 2>" +
                                inQuotes((root.path() / "e.txt").string());
#ifndef _WIN32
    // Started directly, because run() puts the health subcommand into its line. This line also
    // lacks the outer quotes that run() adds for cmd.exe.
    const int status = std::system(summary.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_NE(fileText(root.path() / "e.txt").find("is the log file"), std::string::npos);
    EXPECT_EQ(fileText(log), bytes);
#endif
    // Skipped at the very end, so everything else has been checked by then; a failed check above
    // still makes the test fail rather than skip.
    if (!linked) GTEST_SKIP() << "no symbolic links here";
}

// A log the scan cannot open (here an empty one) keeps its line, with
// Result "unreadable"; in a fleet it is said with its stick. A folder's
// name goes into the Stick column and the verdict as UTF-8 on one line.
TEST_F(HealthCommandTest, EveryLogOfAFleetHasItsLineAndEveryStickOneLineOfText) {
    const auto first = stick("first", 13);
#ifdef _WIN32
    const auto second = stick("second", 14);
    const std::string shown = second.string();
#else
    // The name holds a newline, a byte \xE9 that is not valid UTF-8 before a "t", and a valid
    // two-byte é. The first two must be shown as the escapes \x0A and \xE9 while the é stays as it
    // is. The 2 after \x0A belongs to the name, not to the escape.
    const auto second = stick(std::string("bike\n2 \xE9t\xC3\xA9"), 14);
    const std::string shown = (root.path() / "bike\\x0A2 \\xE9t\xC3\xA9").string();
#endif
    // Creates the log with no bytes in it. It must come after stick(), which makes the folder.
    std::ofstream(second / "99999999.DRV").close();
    const HealthRun r = run(inQuotes(first.string()) + " " + inQuotes(second.string()));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const strovik::testing::CsvTable table = strovik::testing::readCsv(r.out);
    ASSERT_EQ(table.error, "");
    ASSERT_GE(table.rows.size(), 2u);
    // Logs that could not be opened follow the stick's other logs, and this stick is the last one
    // given, so the empty log must be the last row.
    const auto& last = table.rows.back();
    // The 35 columns and Stick: Kind is cell 2, Result 20, Note 21, and the usage figures begin at
    // 22.
    ASSERT_EQ(last.size(), 36u);
    EXPECT_EQ(last[0], shown);
    EXPECT_EQ(last[1], "99999999.DRV");
    EXPECT_EQ(last[2], "");
    EXPECT_EQ(last[20], "unreadable");
    // No usage figure of a log that held no reading: not even a 0.
    for (std::size_t c = 22; c < last.size(); ++c) EXPECT_EQ(last[c], "") << c;
    EXPECT_NE(r.err.find(shown + ": Error opening file 99999999.DRV\n"), std::string::npos) << r.err;
    // Every line of standard error (the verdicts among them) is said of a
    // stick: a newline in a name would start a line of its own.
    std::istringstream lines(r.err);
    // A raw newline in the second stick's name would leave a line beginning with "2 ", which has
    // neither prefix and fails here.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with(first.string() + ": ") || line.starts_with(shown + ": ")) << line;
}

#ifdef STROVIK_CLI_PLOT
// Draws the same stick once per format; the name's ending decides which one is written.
TEST_F(HealthCommandTest, PlotDrawsTheTrendsAsPngOrSvg) {
    const auto good = stick("good", 9);
    for (const std::string name : {"health.png", "health.svg"}) {
        SCOPED_TRACE(name);
        const auto picture = root.path() / name;
        const HealthRun r = run("--plot " + inQuotes(picture.string()) + " --out " +
                                inQuotes((root.path() / "h.csv").string()) + " " + inQuotes(good.string()));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string bytes = fileText(picture);
        if (name.ends_with(".png")) {
            // These are the first four bytes of the PNG signature.
            EXPECT_TRUE(bytes.starts_with("\x89PNG")) << bytes.size();
        } else {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
            // An SVG is text, so a column's title can be looked for in it; a PNG offers no such
            // check.
            EXPECT_NE(bytes.find("Capacity Estimate (Ah)"), std::string::npos);
        }
    }
}

// The picture goes where every output goes: a link at its name replaced,
// never followed; a disk that fills up leaves nothing under its name and
// no temporary file, and says so with the option and the system's words.
TEST_F(HealthCommandTest, PlotIsWrittenAsEveryOutputIs) {
    const auto good = stick("good", 15);
    const auto notes = root.path() / "notes.txt";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the tool runs.
    std::ofstream(notes) << "my notes\n";
    if (!strovik::testing::makeSymlink(notes, root.path() / "link.svg")) GTEST_SKIP() << "no symbolic links here";
    const HealthRun linked = run("--plot " + inQuotes((root.path() / "link.svg").string()) + " " +
                                 inQuotes(good.string()));
    EXPECT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_EQ(fileText(notes), "my notes\n");
    // symlink_status does not follow links. Had the tool written through the link, the link would
    // still be there and this would fail, even though the name leads to a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(root.path() / "link.svg")));
    EXPECT_NE(fileText(root.path() / "link.svg").find("<svg"), std::string::npos);

    const auto small = root.path() / "small";
    std::filesystem::create_directory(small);
    strovik::testing::ScratchMount disk(small, 4096, false);
    // Without the mount the test ends here as skipped, with the link part already checked.
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    for (const char* name : {"h.svg", "h.png"}) {
        SCOPED_TRACE(name);
        const auto picture = small / name;
        const HealthRun full = run("--plot " + inQuotes(picture.string()) + " " + inQuotes(good.string()));
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_NE(full.err.find("--plot: cannot write " + picture.string() + ": No space left on device\n"),
                  std::string::npos)
            << full.err;
        // Empty means neither a partial picture nor a temporary file is left; it also gives the
        // next format the whole disk again.
        EXPECT_TRUE(std::filesystem::is_empty(small));
    }
    std::string folders;  // a table larger than the disk
    // One folder given eight times counts as eight sticks, so its lines are repeated eight times.
    // Each path brings its own leading space, which also parts the first from the --out value.
    for (int copy = 0; copy < 8; ++copy) folders += " " + inQuotes(good.string());
    const HealthRun table = run("--out " + inQuotes((small / "h.csv").string()) + folders);
    EXPECT_EQ(table.exitCode, 1);
    EXPECT_NE(table.err.find("--out: cannot write"), std::string::npos) << table.err;
    // The table must vanish as completely as the pictures did.
    EXPECT_TRUE(std::filesystem::is_empty(small));
}
#endif

}  // namespace
