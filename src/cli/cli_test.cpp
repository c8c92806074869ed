// Runs the built strovik-cli as a process on generated log folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#endif

#include "core/ride/log_row_source.hpp"
#include "testing/csv_reader.hpp"
#include "testing/file_times.hpp"
#include "testing/log_builder.hpp"
#include "testing/sample_logs.hpp"
#include "testing/scratch_mount.hpp"
#include "testing/odd_files.hpp"
#include "testing/temp_folder.hpp"

namespace {

using strovik::testing::LocalDateTime;
using strovik::testing::SampleLog;
using strovik::testing::TempFolder;

// Reads in binary mode so that line ends arrive as the tool wrote them on every platform. A file
// that cannot be opened gives an empty string, so a caller that must tell a missing file from an
// empty one has to check for it separately.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Looks at the folder itself, not below it: a subfolder appears only as the marker "<folder>".
// Comparing two of these maps therefore compares names and bytes at once. Each other entry is
// opened for reading, so a named pipe without a writer would block the test here.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : readFile(entry.path());
    return files;
}

// Adds the quotes and escapes nothing, which suits paths and plain words. Text that itself holds a
// double quote, or a character the shell expands within double quotes, needs quotedForShell
// instead.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// What one run left behind. On POSIX, exitCode is -1 when the shell did not exit normally; out
// stays empty when standard output was sent to a target of the test's choosing.
struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Each test gets its own temporary root with the log folder inside it. The captured output files
// lie in root, beside the logs, so the tool does not meet them when it scans the folder.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(logs); }

    // The time is set after the write, because writing would move it to the present. The tests
    // depend on it: the listing and the output names show this time.
    void addLog(const std::string& name, const SampleLog& log, const LocalDateTime& when) {
        strovik::testing::writeSampleLog(logs / name, log);
        strovik::testing::setModificationTime(logs / name, when);
    }
    // Builds a whole log of four rows and drops its last 4 bytes. The tool reports such a log as
    // damaged but still gives the rows before the cut, so the tests expect both an output file and
    // exit code 3.
    void addDamagedLog(const std::string& name, const LocalDateTime& when) {
        std::string bytes = strovik::testing::sampleLogBytes(SampleLog().ofModel(0).withRows(4));
        bytes.resize(bytes.size() - 4);
        // The unnamed stream is closed at the end of this statement, so its bytes are in the file
        // before the time is set. A stream still open could write later and change the time again.
        std::ofstream(logs / name, std::ios::binary) << bytes;
        strovik::testing::setModificationTime(logs / name, when);
    }

    // Standard output goes to `stdoutPath` (a file read back afterwards)
    // unless another target is given, such as a full device.
    ToolRun run(const std::string& arguments, const std::filesystem::path& stdoutPath = {}) {
        // The default is overwritten by the next run, so a test that compares two runs compares
        // the returned ToolRun values, which hold copies of the text.
        const auto out = stdoutPath.empty() ? root / "stdout.txt" : stdoutPath;
        const auto err = root / "stderr.txt";
        // The paths are quoted, but `arguments` goes in as it stands: the caller quotes whatever
        // holds spaces. Both streams go to files of their own, so that a test can check each of
        // them exactly.
        std::string command = quoted(STROVIK_CLI_PATH) + " " + arguments + " >" + quoted(out.string()) + " 2>" +
                              quoted(err.string());
#ifdef _WIN32
        command = quoted(command);  // cmd.exe drops the outer quotes
#endif
        const int status = std::system(command.c_str());
#ifdef _WIN32
        const int code = status;
#else
        // On POSIX, system returns a wait status, not the exit code itself: exit code 3 must be
        // taken out with WEXITSTATUS before it can be compared.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
        // A target given by the caller is not read back: /dev/full, for one, yields zeros without
        // end when it is read.
        return {code, stdoutPath.empty() ? readFile(out) : std::string(), readFile(err)};
    }

    // Must stay declared before `logs`, whose initializer uses it; members are initialized in the
    // order of their declaration.
    TempFolder root;
    std::filesystem::path logs = root / "logs";
};

// The file with the higher number has the earlier time, so the expected order cannot come from
// sorting by name. The empty third log gives no line on standard output, only a message and the
// exit code.
TEST_F(CliTest, ListPrintsLabelNameAndColumnsInCatalogueOrder) {
    addLog("00000002.CHG", SampleLog().ofModel(1).charge(), {2012, 5, 3, 9, 0, 0});
    addLog("00000001.DRV", SampleLog().ofModel(2), {2012, 5, 3, 14, 22, 10});
    std::ofstream(logs / "00000003.DRV").close();  // empty

    const ToolRun r = run("list " + quoted(logs.string()));

    EXPECT_EQ(r.exitCode, 3);  // the empty one could not be read
    // Takes the size from the file just written, so the expected text holds whatever the sample
    // builder's records add up to.
    const auto size = [&](const char* name) { return std::to_string(std::filesystem::file_size(logs / name)); };
    // Each line has three cells parted by tabs: the label, the file name and a number. For these
    // samples the number is 2 for the log of model 1 and 7 for the log of model 2.
    EXPECT_EQ(r.out, "CHG  2012-05-03 09:00:00   " + size("00000002.CHG") + " bytes\t00000002.CHG\t2\n" +
                         "DRV  2012-05-03 14:22:10   " + size("00000001.DRV") + " bytes\t00000001.DRV\t7\n");
    EXPECT_EQ(r.err, "Error opening file 00000003.DRV\n");
}

TEST_F(CliTest, ConvertPrintsOutputNamesAndWritesThem) {
    // Only this log carries a VIN of its own. It wins over --vin in the first output name, while
    // the charge log, which has none, takes USER from the option.
    addLog("00000001.DRV", SampleLog().ofModel(2).withVin("1ABCD23E4FG567890"), {2012, 5, 3, 14, 22, 10});
    addLog("00000002.CHG", SampleLog().ofModel(2).charge(), {2012, 5, 3, 15, 0, 0});
    // Neither of the two levels exists yet, so the tool has to create the parent as well as the
    // folder.
    const auto out = root / "new" / "csv";  // made by the tool

    const ToolRun r = run("convert --naming 1 --vin USER --jobs 1 --out " + quoted(out.string()) + " " +
                          quoted(logs.string()));

    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With --naming 1 a name is the VIN, D for a drive or C for a charge, and the log's time with
    // hyphens for colons: 14:22:10 becomes 14-22-10. The names are printed in the order of the
    // logs.
    EXPECT_EQ(r.out, "1ABCD23E4FG567890 D 2012-05-03 14-22-10.csv\nUSER C 2012-05-03 15-00-00.csv\n");
    EXPECT_EQ(r.err, "");  // not a terminal: no progress bar
    EXPECT_EQ(folderContents(out).size(), 2u);
}

TEST_F(CliTest, SelectionOptionsNarrowTheNamedFiles) {
    addLog("00000001.DRV", SampleLog().ofModel(0).withRows(200), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(0).withRows(1), {2012, 5, 3, 11, 0, 0});
    addLog("00000003.CHG", SampleLog().ofModel(0).charge().withRows(200), {2012, 5, 3, 12, 0, 0});
    addLog("00000004.CHG", SampleLog().ofModel(0).charge().withRows(200), {2012, 5, 3, 13, 0, 0});
    // The first whole number of thousands above the size of the one-row log: 2345 bytes would give
    // 2345 / 1000 + 1 = 3, a threshold of 3000. That log falls below it, while the logs of 200
    // rows are expected to pass.
    const std::string small = std::to_string(std::filesystem::file_size(logs / "00000002.DRV") / 1000 + 1);
    // `options` goes before the folder and `names` after it, as the command line takes them;
    // `expected` is the whole of standard output.
    struct Case {
        std::string options;
        std::string names;
        std::string expected;
    };
    // Options and names narrow the choice together: with --kind charge, naming one drive and one
    // charge leaves the charge. Names match whatever their case, as 00000003.chg finds
    // 00000003.CHG. With --batch the two charges share one file, so one name is printed.
    for (const Case& c : {
             Case{"", "",
                  "2012-05-03 10-00-00.csv\n2012-05-03 11-00-00.csv\n2012-05-03 12-00-00.csv\n"
                  "2012-05-03 13-00-00.csv\n"},
             Case{"--kind drive", "", "2012-05-03 10-00-00.csv\n2012-05-03 11-00-00.csv\n"},
             Case{"--kind charge", "00000001.drv 00000003.chg", "2012-05-03 12-00-00.csv\n"},
             Case{"--min-size " + small, "",
                  "2012-05-03 10-00-00.csv\n2012-05-03 12-00-00.csv\n"
                  "2012-05-03 13-00-00.csv\n"},
             Case{"--batch --vin X --kind charge", "", "VINX BATCH.csv\n"},
         }) {
        // A new folder for each case: files left by an earlier case cannot affect the names or
        // contents of the next.
        TempFolder out;
        const ToolRun r = run("convert " + c.options + " --out " + quoted(out.path().string()) + " " +
                              quoted(logs.string()) + " " + c.names);
        EXPECT_EQ(r.exitCode, 0) << c.options << r.err;
        EXPECT_EQ(r.out, c.expected) << c.options;
    }
}

TEST_F(CliTest, OneJobAndSeveralJobsGiveTheSameBytes) {
    // Varies model, row count and modules so that the logs take unequal time to convert, and
    // includes a log asked for with 0 rows. The hour 10 + h / 2 is the same for h = 0 and 1, for 2
    // and 3, and so on, giving four pairs.
    for (int h = 0; h < 8; ++h)
        addLog("0000000" + std::to_string(h) + ".DRV",
               SampleLog().ofModel(h % 3).withRows(30 * h).withModulesUpTo(h % 8),
               {2012, 5, 3, 10 + h / 2, 0, 0});  // pairs of equal names
    // Adds a message to standard error, so the comparison below covers the messages too, not only
    // the files.
    addDamagedLog("00000009.LOG", {2012, 5, 4, 1, 0, 0});
    TempFolder one;
    TempFolder two;

    const ToolRun first = run("convert --jobs 1 --naming 2 --out " + quoted(one.path().string()) + " " +
                              quoted(logs.string()));
    const ToolRun second = run("convert --jobs 2 --naming 2 --out " + quoted(two.path().string()) + " " +
                               quoted(logs.string()));

    EXPECT_EQ(first.exitCode, 3);
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err, second.err);
    // Eight whole logs and the damaged one: the logs that share a time must each keep a file of
    // their own, not overwrite each other.
    EXPECT_EQ(folderContents(one.path()).size(), 9u);
    // The names are compared as well as the bytes, so which log of a pair gets which name must not
    // depend on which job finishes first.
    EXPECT_EQ(folderContents(one.path()), folderContents(two.path()));
}

// Walks through the exit codes: 0 when all went well, 1 when the output could not be written, 2
// for a command or input folder that cannot be used, and 3 when a log was not read whole.
TEST_F(CliTest, ExitCodesTellWhatWentWrong) {
    addLog("00000001.DRV", SampleLog(), {2012, 5, 3, 10, 0, 0});
    TempFolder clean;
    TempFolder damagedOut;
    TempFolder spare;
    // A plain file where a folder is expected. Output to it, or to a folder below it, cannot be
    // opened, whatever rights the user running the test has.
    std::ofstream(spare / "a file").close();
    std::filesystem::create_directories(root / "damaged");
    // A whole log beside the damaged one shows that a single damaged log is enough to change the
    // exit code.
    std::filesystem::copy_file(logs / "00000001.DRV", root / "damaged" / "00000001.DRV");
    {
        std::string bytes = strovik::testing::sampleLogBytes(SampleLog());
        // Drops the last two bytes, so the log is cut short while the rest of it stays as built.
        bytes.resize(bytes.size() - 2);
        std::ofstream(root / "damaged" / "00000002.DRV", std::ios::binary) << bytes;
    }
    const std::string folder = " " + quoted(logs.string());
    struct Case {
        std::string arguments;
        int exitCode;
        std::string errorPart;  // a piece of what standard error must say
    };
    // An absent input folder is exit code 2, but an output folder that cannot be used is 1,
    // because that shows only once the run starts to write. The last two cases give no command and
    // an unknown one; for them only the code is checked.
    for (const Case& c : {
             Case{"convert --out " + quoted(clean.path().string()) + folder, 0, ""},
             Case{"convert --out " + quoted(damagedOut.path().string()) + " " + quoted((root / "damaged").string()), 3,
                  "File 00000002.DRV is damaged or truncated"},
             Case{"convert --out " + quoted((spare / "a file" / "sub").string()) + folder, 1,
                  "Output Folder Error: Output File Open Error"},
             Case{"convert --batch --out " + quoted((spare / "a file").string()) + folder, 1,
                  "Output Folder Error: Output Batch File Open Error"},
             Case{"convert --out " + quoted(clean.path().string()) + " " + quoted((root / "absent").string()), 2,
                  "Cannot read folder"},
             Case{"list " + quoted((root / "absent").string()), 2, "Cannot read folder"},
             Case{"convert --out " + quoted(clean.path().string()) + folder + " 00000009.DRV", 2,
                  "No log file 00000009.DRV"},
             Case{"convert --naming 3 --out " + quoted(clean.path().string()) + folder, 2, "--naming"},
             Case{"convert --jobs 0 --out " + quoted(clean.path().string()) + folder, 2, "--jobs"},
             Case{"convert --kind some --out " + quoted(clean.path().string()) + folder, 2, "--kind"},
             Case{"convert" + folder, 2, "--out"},
             Case{"", 2, ""},
             Case{"frobnicate", 2, ""},
         }) {
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << "\n" << r.err;
        // An empty errorPart is found at position 0 of any text, so a case without one checks
        // nothing here.
        EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << c.arguments << "\n" << r.err;
    }
}

// Every row as many cells as the header, under a strict RFC 4180 reader.
void expectWellFormedCsv(const std::string& name, const std::string& text) {
    // The table carries its own error text, empty when the whole input was parsed. Checking it
    // first keeps the later loop from judging rows of a half-read table.
    const strovik::testing::CsvTable table = strovik::testing::readCsv(text);
    // An ASSERT ends only this helper, not the test that called it, so a caller's loop goes on to
    // the next file.
    ASSERT_EQ(table.error, "") << name;
    ASSERT_FALSE(table.rows.empty()) << name;
    // Row 0 is the header and sets the width that the other rows must have.
    for (std::size_t r = 1; r < table.rows.size(); ++r)
        EXPECT_EQ(table.rows[r].size(), table.rows[0].size()) << name << " row " << r;
}

// Makes one word for a POSIX shell. Within single quotes every character stands for itself except
// the single quote, so each of those closes the quotes, adds an escaped one and opens them again:
// it's becomes 'it'\''s'. Control characters and double quotes pass through unchanged.
std::string quotedForShell(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Checks that a failure at the second of three outputs leaves the finished first file complete and
// listed, and nothing of the second or third. With --batch there is one file only, so nothing at
// all may remain.
TEST_F(CliTest, OutputThatCannotBeWrittenExitsOneAndKeepsTheEarlierFilesWhole) {
    // A small, a large and a small log, an hour apart, so that with one job the large one is
    // converted second, when the first file already stands.
    addLog("00000000.DRV", SampleLog().ofModel(0).withRows(50), {2012, 5, 3, 10, 0, 0});
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(3000), {2012, 5, 3, 11, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(0).withRows(50), {2012, 5, 3, 12, 0, 0});
    const std::string folder = " " + quoted(logs.string());
    TempFolder reference;
    // A run with nothing in its way gives the bytes to compare with, and the sizes from which the
    // small disk is measured.
    ASSERT_EQ(run("convert --out " + quoted(reference.path().string()) + folder).exitCode, 0);
    const auto whole = folderContents(reference.path());
    const std::string first = "2012-05-03 10-00-00.csv";
    const std::string second = "2012-05-03 11-00-00.csv";
    // Room for the first file, not for the second.
    const std::size_t room = (whole.at(first).size() / 4096 + 3) * 4096;
    // Makes sure the disk is really too small for the second file. If the first one has 10000
    // bytes, room is (10000 / 4096 + 3) * 4096 = 5 * 4096 = 20480, so the second must be larger
    // than 40960. The extra blocks leave space for the file system's own needs.
    ASSERT_GT(whole.at(second).size(), 2 * room);

    // `fullDisk` chooses the obstacle: a small mounted disk, or a folder that stands at the second
    // file's name.
    struct Case {
        std::string what;
        bool fullDisk;
        std::string options;
        std::string errorPart;  // a piece of standard error
    };
    for (const Case& c : {
             Case{"a folder in the way of the second file", false, "", "Output Folder Error: Output File Open Error\n"},
             Case{"the disk full at the second file", true, "",
                  "Output file " + second +
                      " could not be written completely; nothing of it was kept.\n"
                      "Output Folder Error: Output File Write Error\n"},
             Case{"the disk full at the batch file", true, "--batch", "Output Folder Error: Output File Write Error\n"},
         }) {
        // At once, the files under way share the disk: which one meets the
        // full disk is left to chance (the core's tests cover that).
        for (const char* jobs : {"--jobs 1", "--jobs 2"}) {
            if (c.fullDisk && std::string(jobs) != "--jobs 1") continue;
            SCOPED_TRACE(c.what + " " + jobs);
            TempFolder out;
            // Declared after `out`, so it is destroyed before it: the mount has to go before the
            // folder it lies on.
            std::optional<strovik::testing::ScratchMount> disk;
            if (c.fullDisk) {
                disk.emplace(out.path(), room, false);
                // Ends the whole test, not just this case, since a machine that cannot mount one
                // small disk cannot mount the next one either. The folder case has already run by
                // then.
                if (!disk->mounted()) GTEST_SKIP() << disk->whyNot();
            } else {
                // A folder cannot be replaced by a regular file, so the second output fails even
                // for a user whom permission bits do not stop.
                std::filesystem::create_directory(out / second);
            }
            const ToolRun r = run("convert " + std::string(jobs) + " " + c.options + " --out " +
                                  quoted(out.path().string()) + folder);
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
            // Listed: whole files only, and nothing else in the folder (the
            // folder in the way apart).
            auto left = folderContents(out.path());
            left.erase(second);
            // A name is printed only once its file is complete. The batch file is the only output
            // of its run, so its failure leaves standard output empty.
            EXPECT_EQ(r.out, c.options.empty() ? first + "\n" : "");
            if (c.options.empty()) {
                // The third log's file must be missing too: the run ends at the first output that
                // fails instead of going on to the next log.
                EXPECT_EQ(left.size(), 1u);
                EXPECT_EQ(left[first], whole.at(first));
            } else {
                EXPECT_TRUE(left.empty());
            }
        }
    }
}

TEST_F(CliTest, ReadOnlyOutputFolderExitsOne) {
    addLog("00000001.DRV", SampleLog(), {2012, 5, 3, 10, 0, 0});
    TempFolder out;
    std::optional<strovik::testing::ScratchMount> readOnly;
    // Where permission bits hold for the user running the tests, taking away the write bit is
    // enough. For root they do not, so a file system mounted read-only takes their place.
    if (strovik::testing::permissionBitsBind()) {
        using std::filesystem::perms;
        // Read and execute remain, so the folder can still be entered and listed, and the
        // emptiness check below works.
        std::filesystem::permissions(out.path(), perms::owner_read | perms::owner_exec);
    } else {
        readOnly.emplace(out.path(), 16 * 4096, true);
        if (!readOnly->mounted())
            GTEST_SKIP() << "root writes into a folder whatever its permission bits, and " << readOnly->whyNot();
    }
    // Single files and the batch file are opened under different error texts, so the expected
    // message stops at the words they have in common.
    for (const char* mode : {"", "--batch "}) {
        const ToolRun r = run("convert " + std::string(mode) + "--out " + quoted(out.path().string()) + " " +
                              quoted(logs.string()));
        EXPECT_EQ(r.exitCode, 1) << mode;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Output Folder Error: Output"), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    }
    // Gives the owner all rights back before the temporary folder goes out of scope. With the
    // mount, no bits were changed.
    if (!readOnly) std::filesystem::permissions(out.path(), std::filesystem::perms::owner_all);
}

// Three ways to ask for nothing: an output folder with an empty name, an input folder without
// logs, and a filter that shuts out the only log, a drive under --kind charge. Each ends with exit
// code 2 before a file is made.
TEST_F(CliTest, NothingSelectedOrNoOutputFolderIsAUsageError) {
    addLog("00000001.DRV", SampleLog(), {2012, 5, 3, 10, 0, 0});
    std::filesystem::create_directories(root / "empty");
    TempFolder out;
    struct Case {
        std::string arguments;
        std::string errorPart;
    };
    for (const Case& c : {
             Case{"convert --out \"\" " + quoted(logs.string()), "No Output Folder Selected: Operation Cancelled\n"},
             Case{"convert --out " + quoted(out.path().string()) + " " + quoted((root / "empty").string()),
                  "No file Selected: Please select at least one file from the list.\n"},
             Case{"convert --kind charge --out " + quoted(out.path().string()) + " " + quoted(logs.string()),
                  "No file Selected: Please select at least one file from the list.\n"},
         }) {
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
    }
    // Checked once after the loop, since the two cases that name this folder share it and neither
    // may leave a file.
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

// Each write to /dev/full fails for lack of space, which stands for a redirection to a full disk.
// Both commands must notice that their text was lost, although the rest of their work succeeded.
TEST_F(CliTest, StandardOutputThatCannotBeWrittenExitsOne) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs a device that is always full";
    addLog("00000001.DRV", SampleLog(), {2012, 5, 3, 10, 0, 0});
    TempFolder out;
    for (const std::string& arguments :
         {"list " + quoted(logs.string()),
          "convert --out " + quoted(out.path().string()) + " " + quoted(logs.string())}) {
        const ToolRun r = run(arguments, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << arguments;
        // The whole of standard error is compared, so the loss is said once and not for each line
        // that failed.
        EXPECT_EQ(r.err, "Cannot write to standard output\n") << arguments;
    }
    // The file itself was written all the same.
    EXPECT_EQ(folderContents(out.path()).size(), 1u);
}

// What a folder may hold under log names besides logs: the tool lists and
// converts what it can, says what it cannot, and never hangs or crashes.
TEST_F(CliTest, HostileFolderIsListedAndConvertedWithoutHarm) {
    // Not a log's name, so the scan passes over it. It counts only through the link 00000004.LOG
    // made below, and is then listed under the link's name with the target's size and time.
    addLog("target.bin", SampleLog().ofModel(1), {2012, 5, 3, 9, 0, 0});
    std::filesystem::create_directory(logs / "00000001.LOG");
    // Puts four odd things at log names: a link to nothing, a link to a folder, a link to a real
    // log and a pipe. The chain stops at the first one that cannot be made, and the test is then
    // skipped, as the expected listing needs them all.
    const bool special = strovik::testing::makeSymlink(logs / "absent.bin", logs / "00000002.LOG") &&
                         strovik::testing::makeDirectorySymlink(logs / "00000001.LOG", logs / "00000003.LOG") &&
                         strovik::testing::makeSymlink(logs / "target.bin", logs / "00000004.LOG") &&
                         strovik::testing::makeFifo(logs / "00000005.LOG");
    if (!special) GTEST_SKIP() << "no symbolic links or named pipes here";
    {
        // A fixed seed gives the same 3000 bytes on each run, and the standard defines this
        // generator's output exactly. The expected line for this file, with its kind and last
        // number, depends on that.
        std::mt19937 random(11);
        std::string noise(3000, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        std::ofstream(logs / "00000006.LOG", std::ios::binary) << noise;
        strovik::testing::setModificationTime(logs / "00000006.LOG", {2012, 5, 3, 10, 0, 0});
    }
    std::ofstream(logs / "00000007.LOG").close();
    // The name begins with two letters outside ASCII, each two bytes in UTF-8. The literal is
    // split after them because a hexadecimal escape takes in every hex digit that follows, so the
    // zeros would otherwise become part of it.
    addLog(
        "\xC3\x84\xC3\x96"
        "000008.drv",
        SampleLog().ofModel(2).charge(), {2012, 5, 3, 11, 0, 0});
    addLog("00000009.DRV", SampleLog().ofModel(0), {2012, 5, 3, 12, 0, 0});
    try {
        // 5 * 2^30 + 7 is 5368709127, more than 32 bits can hold, so a size kept in a 32-bit
        // integer would show in the listing. The cast makes the shift itself run in a wide enough
        // type.
        std::filesystem::resize_file(logs / "00000009.DRV", (std::uintmax_t{5} << 30) + 7);  // sparse
    } catch (const std::filesystem::filesystem_error& e) {
        GTEST_SKIP() << "cannot make a sparse file of 5 GiB here: " << e.what();
    }
    // Set again, because changing the size also changed the modification time that addLog had
    // given.
    strovik::testing::setModificationTime(logs / "00000009.DRV", {2012, 5, 3, 12, 0, 0});
    const auto size = [&](const char* name) { return std::to_string(std::filesystem::file_size(logs / name)); };

    const ToolRun list = run("list " + quoted(logs.string()));

    EXPECT_EQ(list.exitCode, 3);
    // The folder, the link to it, the dangling link and the pipe are passed over without a line or
    // a message. The label follows the content and not the extension: the charge log named .drv is
    // listed as CHG. Its extension is also shown in capitals.
    EXPECT_EQ(list.out, "DRV  2012-05-03 09:00:00   " + size("target.bin") + " bytes\t00000004.LOG\t2\n" +
                            "CHG  2012-05-03 10:00:00   3000 bytes\t00000006.LOG\t2\n" + "CHG  2012-05-03 11:00:00   " +
                            size("\xC3\x84\xC3\x96"
                                 "000008.drv") +
                            " bytes\t\xC3\x84\xC3\x96"
                            "000008.DRV\t7\n" +
                            "DRV  2012-05-03 12:00:00   5368709127 bytes\t00000009.DRV\t0\n");
    // The noise is reported and yet listed, while the empty file is reported and left out.
    EXPECT_EQ(list.err, "File 00000006.LOG corrupted, truncated.\nError opening file 00000007.LOG\n");

    TempFolder out;
    const ToolRun convert = run("convert --jobs 2 --out " + quoted(out.path().string()) + " " + quoted(logs.string()));

    EXPECT_EQ(convert.exitCode, 3);
    EXPECT_EQ(convert.out,
              "2012-05-03 09-00-00.csv\n2012-05-03 10-00-00.csv\n2012-05-03 11-00-00.csv\n"
              "2012-05-03 12-00-00.csv\n");
    // The first two lines are the scan's, the same as for list; the other two come from the
    // conversion, in the order of the logs although two jobs run.
    EXPECT_EQ(convert.err,
              "File 00000006.LOG corrupted, truncated.\nError opening file 00000007.LOG\n"
              "File 00000006.LOG is damaged or truncated; its rows end where the damage starts.\n"
              "File 00000009.DRV is damaged or truncated; its rows end where the damage starts.\n");
    // Damaged logs are held to the same standard: their CSV may end early, but not in the middle
    // of a row.
    for (const auto& [name, text] : folderContents(out.path())) expectWellFormedCsv(name, text);
}

TEST_F(CliTest, HostileVinsStayInTheOutputFolderAndKeepTheCsvWellFormed) {
#ifdef _WIN32
    GTEST_SKIP() << "the arguments are passed through a POSIX shell";
#endif
    // Carries what could do harm in a path or a CSV: parent folders, a comma, a quote and a line
    // break. The VIN given as an option below does the same with a tab and a control character.
    const std::string ownVin = "../..,\"x\r\n/abcdef";  // 17 characters in the log's 'V' record
    const std::string userVin = "../../u,\"v\"\t\x01;w";
    addLog("00000001.DRV", SampleLog().ofModel(2).withVin(ownVin), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.CHG", SampleLog().ofModel(2).charge(), {2012, 5, 3, 11, 0, 0});
    // Lies two levels below root, neither of which exists before the run. A VIN followed as a path
    // would then put its file into one of the parents, where the check at the end would find it.
    const std::filesystem::path out = root / "a" / "b" / "out";

    const ToolRun single = run("convert --naming 1 --vin " + quotedForShell(userVin) + " --out " +
                               quoted(out.string()) + " " + quoted(logs.string()));
    const ToolRun batch = run("convert --batch --vin " + quotedForShell(userVin) + " --out " + quoted(out.string()) +
                              " " + quoted(logs.string()));

    EXPECT_EQ(single.exitCode, 0) << single.err;
    // In a name each slash, quote and control character becomes one underscore, while dots, commas
    // and semicolons stay. So the quote, tab and \x01 after the v turn into the three underscores
    // of _v___;w.
    EXPECT_EQ(single.out, ".._..,_x___abcdef D 2012-05-03 10-00-00.csv\n.._.._u,_v___;w C 2012-05-03 11-00-00.csv\n");
    EXPECT_EQ(batch.exitCode, 0) << batch.err;
    EXPECT_EQ(batch.out, "VIN.._.._u,_v___;w BATCH.csv\n");
    const auto files = folderContents(out);
    // Two single files from the first run and one batch file from the second; a VIN taken as a
    // path would make this fewer.
    EXPECT_EQ(files.size(), 3u);
    for (const auto& [name, text] : files) {
        expectWellFormedCsv(name, text);
        const strovik::testing::CsvTable table = strovik::testing::readCsv(text);
        ASSERT_GT(table.rows.size(), 1u);
        // The cells keep the VIN as given, unlike the names. The file beginning with .._.., is
        // that of the log with its own VIN, and the batch file begins with the same log's rows;
        // the remaining file belongs to the log that takes the option's VIN.
        EXPECT_EQ(table.rows[1][0], name.starts_with(".._..,") || name.starts_with("VIN") ? ownVin : userVin) << name;
    }
    // Nothing beside the output folder on the way up.
    for (const auto& up : {root / "a", root / "a" / "b"})
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(up), std::filesystem::directory_iterator()), 1)
            << up;
}

#ifndef _WIN32

// Runs a shell command line as it stands (redirections, pipes, several
// processes); its exit code.
int shell(const std::string& commandLine) {
    // Takes the exit code out of the wait status, as run() does, but leaves the output alone: the
    // caller's command line says where it goes.
    const int status = std::system(commandLine.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tool's path as one word, ready to be put into a command line for shell().
std::string tool() { return quotedForShell(STROVIK_CLI_PATH); }

// Names in a folder that a run left under its temporary names.
std::vector<std::string> leftovers(const std::filesystem::path& folder) {
    // Looks only directly in the folder. Finished files do not begin with this prefix, so an empty
    // result means that each temporary file was renamed or removed.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".strovik-")) names.push_back(name);
    }
    return names;
}

// Two runs into one folder at once, with different VINs in their rows:
// each may replace the other's finished files, but every file either lists
// is whole, the one run's or the other's.
TEST_F(CliTest, ConcurrentRunsIntoOneFolderListOnlyWholeFiles) {
    // With 3000 rows each, a file takes long enough to write that the two runs can overlap. The
    // hours differ, so each run makes four files of different names.
    for (int h = 0; h < 4; ++h)
        addLog("0000000" + std::to_string(h) + ".DRV", SampleLog().ofModel(2).withRows(3000),
               {2012, 5, 3, 10 + h, 0, 0});
    // First key the VIN, second the file name. The default names hold no VIN, so both runs write
    // the same four names and differ only in their rows.
    std::map<std::string, std::map<std::string, std::string>> reference;
    for (const char* vin : {"AAAA", "BBBB"}) {
        TempFolder out;
        ASSERT_EQ(run("convert --jobs 1 --vin " + std::string(vin) + " --out " + quoted(out.path().string()) + " " +
                      quoted(logs.string()))
                      .exitCode,
                  0);
        reference[vin] = folderContents(out.path());
    }
    for (const char* jobs : {"1", "2"}) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::string("--jobs ") + jobs + " round " + std::to_string(round));
            TempFolder out;
            const auto runLine = [&](const char* vin) {
                // Sends both output streams to one file, so an error message would be taken for a
                // listed name below and fail the test. The exit code goes to a second file, as the
                // shell's own code cannot carry two of them.
                return tool() + " convert --jobs " + jobs + " --vin " + vin + " --out " +
                       quotedForShell(out.path().string()) + " " + quotedForShell(logs.string()) + " >" +
                       quotedForShell((root / (std::string(vin) + ".out")).string()) + " 2>&1; echo $? >" +
                       quotedForShell((root / (std::string(vin) + ".code")).string());
            };
            // Both runs start in the background, and wait holds the shell until both have ended.
            // The folder is read only after that.
            shell("(" + runLine("AAAA") + ") & (" + runLine("BBBB") + ") & wait");
            const auto files = folderContents(out.path());
            for (const char* vin : {"AAAA", "BBBB"}) {
                // Losing a race for a name is no error: both runs must end with 0, and the tool's
                // output is shown if one does not.
                EXPECT_EQ(readFile(root / (std::string(vin) + ".code")), "0\n")
                    << readFile(root / (std::string(vin) + ".out"));
                std::istringstream listed(readFile(root / (std::string(vin) + ".out")));
                std::size_t count = 0;
                for (std::string name; std::getline(listed, name); ++count) {
                    ASSERT_EQ(files.count(name), 1u) << name;
                    // A file that mixes the rows of both runs, or one cut short, equals neither
                    // reference and fails here.
                    EXPECT_TRUE(files.at(name) == reference["AAAA"].at(name) ||
                                files.at(name) == reference["BBBB"].at(name))
                        << name << " is not one run's whole file";
                }
                EXPECT_EQ(count, 4u);
            }
            // Four and not eight: the second run replaces a name that the first has already taken
            // instead of choosing a new one.
            EXPECT_EQ(files.size(), 4u);
            EXPECT_TRUE(leftovers(out.path()).empty());
        }
    }
}

// A standard descriptor closed at start-up would be given to the next file
// opened, and messages meant for it would land in a CSV. Closed, they are
// lost: the CSVs stay whole, and the exit code says something was lost.
TEST_F(CliTest, ClosedStandardStreamsNeverReachACsvAndAreReported) {
    // The damaged log makes sure there is a message for standard error, which is what could end up
    // in a CSV when that descriptor is closed.
    addDamagedLog("00000000.DRV", {2012, 5, 3, 9, 0, 0});
    for (int h = 1; h < 4; ++h)
        addLog("0000000" + std::to_string(h) + ".DRV", SampleLog().ofModel(2).withRows(500), {2012, 5, 3, 9 + h, 0, 0});
    TempFolder reference;
    // With both streams open the same logs end with 3, for the damaged log. That makes the 1
    // expected below a sign of the lost text.
    const ToolRun expected = run("convert --jobs 1 --out " + quoted(reference.path().string()) + " " +
                                 quoted(logs.string()));
    ASSERT_EQ(expected.exitCode, 3);
    const auto whole = folderContents(reference.path());
    for (const char* jobs : {"1", "2"}) {
        // Closes standard error, standard output, and then both. The stream left open goes to
        // /dev/null, so nothing of the runs shows among the test's own output.
        for (const char* closing : {">/dev/null 2>&-", ">&- 2>/dev/null", ">&- 2>&-"}) {
            SCOPED_TRACE(std::string(closing) + " --jobs " + jobs);
            TempFolder out;
            const int code = shell(tool() + " convert --jobs " + jobs + " --out " +
                                   quotedForShell(out.path().string()) + " " + quotedForShell(logs.string()) + " " +
                                   closing);
            // Output that was lost outranks a damaged log: the code is 1 where the same run with
            // open streams ends with 3.
            EXPECT_EQ(code, 1);
            EXPECT_EQ(folderContents(out.path()), whole);
        }
    }
}

// A pipe standing at an output name is replaced, never opened (the open
// would wait for a reader forever).
TEST_F(CliTest, PipeAtAnOutputNameIsReplacedWithoutWaiting) {
    addLog("00000001.DRV", SampleLog().ofModel(0), {2012, 5, 3, 10, 0, 0});
    // Single files with one job and with two, and the batch file, must all treat the pipe alike.
    for (const char* options : {"--jobs 1", "--jobs 2", "--batch"}) {
        SCOPED_TRACE(options);
        TempFolder out;
        const std::string name = std::string(options) == "--batch" ? "VIN BATCH.csv" : "2012-05-03 10-00-00.csv";
        ASSERT_TRUE(strovik::testing::makeFifo(out / name));
        // A run that did open the pipe would wait without end, so timeout stops it after 30
        // seconds and the test fails instead of hanging.
        const int code = shell("timeout 30 " + tool() + " convert " + options + " --out " +
                               quotedForShell(out.path().string()) + " " + quotedForShell(logs.string()) + " >" +
                               quotedForShell((root / "stdout.txt").string()));
        EXPECT_EQ(code, 0) << "124: it waited on the pipe";
        EXPECT_EQ(readFile(root / "stdout.txt"), name + "\n");
        // symlink_status looks at the entry without opening it, so this check cannot wait on the
        // pipe either.
        EXPECT_EQ(std::filesystem::symlink_status(out / name).type(), std::filesystem::file_type::regular);
    }
}

// Stopped in the middle of a large log: nothing cut is left under a final
// name. Ctrl-C and a termination request remove the file under way; kill
// -9 leaves it under its temporary name only.
TEST_F(CliTest, StoppedRunLeavesNoCutFileUnderItsName) {
    addLog("00000001.DRV", SampleLog().ofModel(0).withRows(20), {2012, 5, 3, 10, 0, 0});
    // 150000 rows with all modules keep the second file under way long enough for the signal to
    // arrive in the middle of it.
    addLog("00000002.DRV", SampleLog().ofModel(2).withModulesUpTo(7).withRows(150000), {2012, 5, 3, 11, 0, 0});
    const std::string first = "2012-05-03 10-00-00.csv";
    TempFolder reference;
    // Converts only the small log, by naming it, since its file is the one expected to be whole
    // after each stop.
    ASSERT_EQ(run("convert --jobs 1 --out " + quoted(reference.path().string()) + " " + quoted(logs.string()) +
                  " 00000001.DRV")
                  .exitCode,
              0);
    struct Case {
        int signalNumber;
        int exitCode;  // -1: killed
    };
    // A run stopped by a signal it handles ends with 128 plus the signal's number: 130 for SIGINT,
    // which is 2, and 143 for SIGTERM, which is 15. SIGKILL cannot be handled, so the process has
    // no exit code and no chance to clean up.
    for (const Case& c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGKILL, -1}}) {
        SCOPED_TRACE(c.signalNumber);
        TempFolder out;
        // Started directly and not through a shell, so that `child` is the tool's own process and
        // the signal reaches it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            // Named strings, because the pointers from c_str must stay valid until execl has read
            // them.
            const std::string outArg = out.path().string();
            const std::string logArg = logs.string();
            ::execl(STROVIK_CLI_PATH, STROVIK_CLI_PATH, "convert", "--jobs", "1", "--out", outArg.c_str(),
                    logArg.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Wait until the large log's file is under way.
        bool underWay = false;
        // Waits at most 3000 times 5 ms, about 15 seconds, so a run that makes no progress ends in
        // a failed check and not in a hang.
        for (int wait = 0; wait < 3000 && !underWay; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::error_code ec;
            // The large log comes second, so its temporary file is looked for only once the first
            // output stands under its final name.
            if (!std::filesystem::exists(out / first, ec)) continue;
            for (const std::string& name : leftovers(out.path()))
                underWay = underWay || std::filesystem::file_size(out / name, ec) > 1000000;
        }
        ::kill(child, c.signalNumber);
        int status = 0;
        // The child is collected before `underWay` is checked, so that a failed check leaves no
        // process behind.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(underWay) << "the run ended before it could be stopped";
        if (c.exitCode < 0) {
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        }
        auto files = folderContents(out.path());
        // What was finished before the signal stays, and is the same as in a run that was not
        // stopped.
        EXPECT_EQ(files[first], readFile(reference / first));
        files.erase(first);
        for (const auto& [name, bytes] : files)
            EXPECT_TRUE(name.starts_with(".strovik-") && name.ends_with(".tmp")) << name;
        // After SIGKILL exactly one file remains, the one under way; after the other two signals
        // it has been removed.
        EXPECT_EQ(files.size(), c.exitCode < 0 ? 1u : 0u);
    }
}

// A reader of the output that goes away early: every log is still
// converted, and the lost output is reported.
TEST_F(CliTest, ClosedPipeOnStandardOutputEndsWithOneAfterEveryLog) {
    for (int h = 0; h < 3; ++h)
        addLog("0000000" + std::to_string(h) + ".DRV", SampleLog().ofModel(0).withRows(2000),
               {2012, 5, 3, 10 + h, 0, 0});
    TempFolder out;
    const auto err = root / "stderr.txt";
    const auto code = root / "code.txt";
    // true ends at once without reading, so the tool writes to a pipe whose reader is gone. The
    // code after a pipeline is that of its last command, so the tool's own is written to a file
    // from within the parentheses.
    shell("(" + tool() + " convert --jobs 2 --out " + quotedForShell(out.path().string()) + " " +
          quotedForShell(logs.string()) + " 2>" + quotedForShell(err.string()) + "; echo $? >" +
          quotedForShell(code.string()) + ") | true");
    // A process ended by SIGPIPE would show as 128 + 13 = 141 here. The 1 shows that the tool took
    // the failed write as an error and went on to its end.
    EXPECT_EQ(readFile(code), "1\n");
    EXPECT_EQ(readFile(err), "Cannot write to standard output\n");
    EXPECT_EQ(folderContents(out.path()).size(), 3u);
}

// A name near the file system's limit: the temporary name is short, so
// one job and several write the same files.
TEST_F(CliTest, NamesNearTheFileSystemLimitAreWrittenByAnyNumberOfJobs) {
    addLog("00000001.DRV", SampleLog().ofModel(0), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(0), {2012, 5, 3, 11, 0, 0});
    // Chosen so that the whole name has 246 bytes: 3 for VIN, 205 for this and 38 for the rest.
    // Common file systems allow 255, so adding ten or more characters to the full name for a
    // temporary file would go over the limit.
    const std::string vin(205, 'V');
    const std::string name = "VIN" + vin + " DRV  2012-05-03 10-00-00 Complete.csv";
    ASSERT_EQ(name.size(), 246u);
    for (const char* jobs : {"1", "2"}) {
        TempFolder out;
        const ToolRun r = run("convert --naming 2 --jobs " + std::string(jobs) + " --vin " + vin + " --out " +
                              quoted(out.path().string()) + " " + quoted(logs.string()));
        EXPECT_EQ(r.exitCode, 0) << jobs << r.err;
        // Two spaces follow DRV in both names. The order is that of the logs' times, with one job
        // and with two.
        EXPECT_EQ(r.out, name + "\nVIN" + vin + " DRV  2012-05-03 11-00-00 Complete.csv\n") << jobs;
        EXPECT_EQ(folderContents(out.path()).size(), 2u) << jobs;
    }
}

// More jobs than threads to be had (a limit on memory for their stacks):
// the run takes no more than it can use and goes on with those it gets.
TEST_F(CliTest, HugeJobCountsUnderAMemoryLimitConvertEverything) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
#endif
    // All 300 logs have the same time and so the same plain output name. Each must still end up
    // with a file of its own, and with the same name for any number of jobs.
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.DRV", i);
        addLog(name, SampleLog().ofModel(0).withRows(1), {2012, 5, 3, 10, 0, 0});
    }
    TempFolder reference;
    ASSERT_EQ(run("convert --jobs 1 --out " + quoted(reference.path().string()) + " " + quoted(logs.string())).exitCode,
              0);
    TempFolder out;
    // ulimit -v counts KiB, so this leaves about 1.4 GiB of address space. At the 8 MiB of stack
    // that is usual on Linux, 100000 threads would need some 780 GiB. exec lets the tool take the
    // shell's place under that limit.
    const int code = shell("ulimit -v 1500000; exec " + tool() + " convert --jobs 100000 --out " +
                           quotedForShell(out.path().string()) + " " + quotedForShell(logs.string()) + " >/dev/null");
    EXPECT_EQ(code, 0);
    const auto written = folderContents(out.path());
    EXPECT_EQ(written.size(), 300u);
    // Compared with == inside EXPECT_TRUE, so that a difference does not print the contents of all
    // 300 files.
    EXPECT_TRUE(written == folderContents(reference.path())) << "not the files of one job";
}

#endif  // _WIN32

// More logs than the catalogue holds, and logs that could not be read at
// the scan: never "every log was converted".
TEST_F(CliTest, LogsTheScanLeftOutGiveExitThree) {
    // Two more than the limit of 2048. The times count seconds from midnight: i = 2050 gives 0
    // hours, 2050 / 60 = 34 minutes and 2050 % 60 = 10 seconds. A higher number is thus a later
    // time, and the last two logs are the ones left out.
    for (int i = 1; i <= 2050; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.LOG", i);
        // Times of their own: equal output names would be numbered, which
        // takes long for thousands of them.
        addLog(name, SampleLog().ofModel(0).withRows(1), {2012, 5, 3, i / 3600, i / 60 % 60, i % 60});
    }
    TempFolder out;
    const std::string folder = quoted(logs.string());
    const std::string limitPopUp = "Max file limit: Max number of files (2048) scanned.  The rest were ignored.\n";

    // Each of the 2048 logs is listed without a fault, yet the code is 3, because the folder holds
    // more than was shown.
    const ToolRun list = run("list " + folder);
    EXPECT_EQ(list.exitCode, 3);
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2048);
    EXPECT_EQ(list.err, limitPopUp);

    const ToolRun all = run("convert --jobs 2 --out " + quoted(out.path().string()) + " " + folder);
    EXPECT_EQ(all.exitCode, 3);
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 2048);

    TempFolder named;
    // One name lies within the limit, in another spelling, and one beyond it. The first is
    // converted all the same, and the second is named in a message of its own after the scan's.
    const ToolRun beyond = run("convert --out " + quoted(named.path().string()) + " " + folder +
                               " 00000001.log 00002050.LOG");
    EXPECT_EQ(beyond.exitCode, 3);
    EXPECT_EQ(beyond.err,
              limitPopUp + "Log file 00002050.LOG lies beyond the limit of 2048 log files; it was not converted\n");
    EXPECT_EQ(folderContents(named.path()).size(), 1u);
    // The log exists but was not scanned, so this is exit code 3 and not the 2 that a name missing
    // from the folder gets.
    const ToolRun onlyBeyond = run("convert --out " + quoted(named.path().string()) + " " + folder + " 00002049.LOG");
    EXPECT_EQ(onlyBeyond.exitCode, 3);
    EXPECT_EQ(onlyBeyond.out, "");
    // Commands that only read say so: nothing of it was converted, as
    // nothing was meant to be.
    const ToolRun summaryBeyond = run("summary " + folder + " 00002050.LOG");
    EXPECT_EQ(summaryBeyond.exitCode, 3);
    EXPECT_EQ(summaryBeyond.out, "");
    EXPECT_EQ(summaryBeyond.err,
              limitPopUp + "Log file 00002050.LOG lies beyond the limit of 2048 log files; it was not read\n");
#ifdef STROVIK_CLI_PLOT
    // plot names a single log, so it says only that this one is out of reach, without the notice
    // about the limit.
    const ToolRun plotBeyond = run("plot " + quoted((logs / "00002050.LOG").string()) + " --out " +
                                   quoted((root / "beyond.png").string()));
    EXPECT_EQ(plotBeyond.exitCode, 3);
    EXPECT_EQ(plotBeyond.err, "Log file 00002050.LOG lies beyond the limit of 2048 log files; it was not read\n");
    EXPECT_FALSE(std::filesystem::exists(root / "beyond.png"));
#endif

    // Unreadable at the scan: empty, in a folder within the limit.
    for (int i = 3; i <= 2050; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.LOG", i);
        std::filesystem::remove(logs / name);
    }
    // Cuts the existing log to 0 bytes: its name still matches, but the scan cannot read it.
    std::ofstream(logs / "00000002.LOG", std::ios::trunc).close();
    // No names, only the unreadable log, and both logs: the result has to be the same whether or
    // not the unreadable one was asked for.
    for (const std::string& names :
         {std::string(), std::string(" 00000002.LOG"), std::string(" 00000001.LOG 00000002.LOG")}) {
        TempFolder some;
        const ToolRun r = run("convert --out " + quoted(some.path().string()) + " " + folder + names);
        EXPECT_EQ(r.exitCode, 3) << names;
        // Said once, by the scan; naming the log as well does not repeat the message.
        EXPECT_EQ(r.err, "Error opening file 00000002.LOG\n") << names;
    }
    EXPECT_EQ(run("list " + folder).exitCode, 3);
}

// The listing separates its cells by tabs and its entries by line ends, so a name that holds
// either would break it up. Control characters are therefore shown as escapes.
TEST_F(CliTest, ListEscapesControlCharactersInNames) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // Tab and line feed have short escapes, while other control characters appear as \x and two
    // capital hex digits. A backslash is doubled, so a name that really holds a backslash and a t
    // cannot be mistaken for a tab. The names are shown in capitals, which turns [3m into [3M, but
    // the escapes keep their small letters.
    const std::vector<Case> cases{
        {"0000\t001.LOG", "0000\\t001.LOG"},
        {"000\n0002.LOG", "000\\n0002.LOG"},
        {"\x1b[3m0000.LOG", "\\x1B[3M0000.LOG"},
        {"00\\00004.LOG", "00\\\\00004.LOG"},
        {"0\r\x7f"
         "00005.LOG",
         "0\\x0D\\x7F00005.LOG"},
    };
    int minute = 0;
    for (const Case& c : cases) {
        // Tries the name first, as some file systems do not allow such characters. The empty file
        // this leaves is then overwritten by addLog.
        if (!std::ofstream(logs / c.name)) GTEST_SKIP() << "this file system refuses such names";
        // One minute later for each log, so the lines come in the order of `cases` and can be
        // compared by index.
        addLog(c.name, SampleLog().ofModel(0), {2012, 5, 3, 10, minute++, 0});
    }
    const ToolRun r = run("list " + quoted(logs.string()));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::size_t i = 0;
    for (std::string line; std::getline(lines, line); ++i) {
        ASSERT_LT(i, cases.size()) << r.out;
        // The name lies between the first and the last tab. For "label, tab, name, tab, 0" the
        // substring starts right after the first tab and its length ends just before the last.
        const std::size_t nameStart = line.find('\t') + 1;
        EXPECT_EQ(line.substr(nameStart, line.rfind('\t') - nameStart), cases[i].shown);
        // A tab left as it is inside a name would make three here.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
    }
    // A line feed left as it is would split an entry in two and raise the number of lines above
    // that of the cases.
    EXPECT_EQ(i, cases.size());
    const ToolRun help = run("list --help");
    EXPECT_NE(help.out.find("escaped"), std::string::npos);
}

TEST_F(CliTest, JobsMustBeAtLeastOne) {
    addLog("00000001.DRV", SampleLog(), {2012, 5, 3, 10, 0, 0});
    TempFolder out;
    // 00 is read as a number and refused as zero, while x and 2x are no numbers at all; the
    // message is the same for all of them.
    for (const char* jobs : {"0", "00", "x", "2x"}) {
        const ToolRun r = run("convert --jobs " + std::string(jobs) + " --out " + quoted(out.path().string()) + " " +
                              quoted(logs.string()));
        EXPECT_EQ(r.exitCode, 2) << jobs;
        EXPECT_EQ(r.err, "--jobs must be at least 1\n") << jobs;
    }
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    // Larger than a 64-bit integer can hold, and accepted all the same: for --jobs a huge number
    // means as many as are of use. A value as large is refused for --min-size, as
    // NumbersAreReadStrictly checks.
    const ToolRun many = run("convert --jobs 99999999999999999999 --out " + quoted(out.path().string()) + " " +
                             quoted(logs.string()));
    EXPECT_EQ(many.exitCode, 0) << many.err;
}

TEST_F(CliTest, HelpExplainsTheCommandsAndExitCodes) {
    const ToolRun top = run("--help");
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_NE(top.out.find("list"), std::string::npos);
    EXPECT_NE(top.out.find("Exit codes"), std::string::npos);
    const ToolRun convert = run("convert --help");
    EXPECT_EQ(convert.exitCode, 0);
    // Each option the tests of convert depend on must at least be named in its help; the wording
    // is left free.
    for (const char* option : {"--out", "--batch", "--vin", "--naming", "--kind", "--min-size", "--jobs"})
        EXPECT_NE(convert.out.find(option), std::string::npos) << option;
}

TEST_F(CliTest, VersionIsTheProjects) {
    const ToolRun version = run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "strovik-cli " STROVIK_VERSION "\n");
}

#ifdef STROVIK_CLI_PLOT
// Width and height from a PNG's header chunk.
std::pair<int, int> pngSize(const std::string& png) {
    // Puts four bytes together with the highest first, as PNG stores its numbers: 00 00 03 84
    // gives 3 * 256 + 132 = 900. The casts to unsigned char keep bytes above 127 from turning
    // negative.
    auto u32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    // A PNG begins with 8 bytes of signature, 4 of chunk length and 4 of chunk type, so the width
    // is at 16 and the height at 20, and 24 bytes are needed for both. Anything else gives 0 by 0,
    // which no expected size equals.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    return {u32(16), u32(20)};
}

// The ride book: what each case prints, the lines' first cells (file and
// result), and its exit code. The figures themselves are checked against
// the logs' CSV in the ride tests.
TEST_F(CliTest, SummaryPrintsOneLinePerChosenLogAndExitsAsConvertDoes) {
    // A drive with a VIN, a charge and a damaged drive, of three different models, so that kind,
    // model and result differ from line to line.
    addLog("00000001.DRV", SampleLog().ofModel(2).withVin("1ABCD23E4FG567890"), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.CHG", SampleLog().ofModel(1).charge(), {2012, 5, 3, 11, 0, 0});
    addDamagedLog("00000003.DRV", {2012, 5, 3, 12, 0, 0});
    const std::string header =
        "File,Kind,Start,End,Duration (s),Rows,Distance (mi),Top Speed (MPH),Average Speed (MPH),"
        "Energy Used (kWh),Regen (kWh),Efficiency (Wh/mi),Energy Charged (kWh),Charge (Ah),Charge Time (s),"
        "Peak Charge Power (kW),SOC Start (%),SOC End (%),Capacity Estimate (Ah),Max Battery Temp (C),"
        "Max Motor Temp (C),Max Controller Temp (C),Max Charger Temp (C),Min Cell (V),Max Imbalance (mV),"
        "Min Cell at End (V),End Imbalance (mV),Faults,VIN,Model,Result\r\n";
    // `lines` holds four cells of each line put together, and `err` the whole of standard error.
    struct Case {
        std::string options;
        std::string names;
        int exitCode;
        std::vector<std::string> lines;  // "file,kind model result"
        std::string err;
    };
    const std::string damagedNote =
        "File 00000003.DRV is damaged or truncated; its summary covers the rows before the damage.\n";
    // A damaged log still gets its line, marked as damaged, and sets exit code 3. The third case
    // names the logs in reverse and in another case, yet the lines come in the order of the list
    // and with the names as they are in the folder.
    for (const Case& c : {
             Case{"",
                  "",
                  3,
                  {"00000001.DRV,DRV 2 ok", "00000002.CHG,CHG 1 ok", "00000003.DRV,DRV 0 damaged"},
                  damagedNote},
             Case{"--kind charge", "", 0, {"00000002.CHG,CHG 1 ok"}, ""},
             Case{"--jobs 1",
                  "00000003.drv 00000001.DRV",
                  3,
                  {"00000001.DRV,DRV 2 ok", "00000003.DRV,DRV 0 damaged"},
                  damagedNote},
             Case{"", "00000009.DRV", 2, {}, "No log file 00000009.DRV in the folder\n"},
         }) {
        SCOPED_TRACE(c.options + " / " + c.names);
        const ToolRun r = run("summary " + c.options + " " + quoted(logs.string()) + " " + c.names);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
        // A usage error prints nothing at all, not even the header, so there is no table to read.
        if (c.exitCode == 2) {
            EXPECT_EQ(r.out, "");
            continue;
        }
        ASSERT_TRUE(r.out.starts_with(header));
        const strovik::testing::CsvTable book = strovik::testing::readCsv(r.out);
        ASSERT_EQ(book.error, "");
        std::vector<std::string> lines;
        for (std::size_t i = 1; i < book.rows.size(); ++i) {
            const auto& cells = book.rows[i];
            // Counting from 0, the VIN is cell 28, the model 29 and the result 30, the last of the
            // 31.
            ASSERT_EQ(cells.size(), 31u);
            lines.push_back(cells[0] + "," + cells[1] + " " + cells[29] + " " + cells[30]);
        }
        EXPECT_EQ(lines, c.lines);
        // Only the case without options or names has the log with the VIN surely in its first
        // line.
        if (c.names.empty() && c.options.empty()) {
            EXPECT_EQ(book.rows[1][28], "1ABCD23E4FG567890");
        }
    }
}

TEST_F(CliTest, SummaryIsTheSameForAnyJobsAndGoesWholeIntoItsFile) {
    // Row counts from 50 to 200 make the logs take unequal time, so with several jobs they may
    // finish in another order than they must be printed in.
    for (int i = 0; i < 6; ++i)
        addLog("0000000" + std::to_string(i + 1) + ".DRV", SampleLog().ofModel(i % 3).withRows(50 + 30 * i),
               {2012, 5, 3, 10, i, 0});
    addDamagedLog("00000007.DRV", {2012, 5, 3, 11, 0, 0});
    const ToolRun one = run("summary --jobs 1 " + quoted(logs.string()));
    const ToolRun four = run("summary --jobs 4 " + quoted(logs.string()));
    EXPECT_EQ(one.exitCode, 3);
    EXPECT_EQ(four.exitCode, 3);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);

    const auto file = root / "book" / "rides.csv";
    std::filesystem::create_directories(file.parent_path());
    const ToolRun toFile = run("summary --jobs 3 --out " + quoted(file.string()) + " " + quoted(logs.string()));
    EXPECT_EQ(toFile.exitCode, 3);
    EXPECT_EQ(toFile.out, "");
    // The file holds the same bytes as standard output would, although it was made with another
    // number of jobs.
    EXPECT_EQ(readFile(file), one.out);
    EXPECT_EQ(folderContents(file.parent_path()).size(), 1u);  // no temporary file left beside it

    // A folder that cannot take it: exit 1, and nothing is left there.
    const ToolRun nowhere = run("summary --out " + quoted((root / "missing" / "rides.csv").string()) + " " +
                                quoted(logs.string()));
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_NE(nowhere.err.find("Cannot create"), std::string::npos) << nowhere.err;
    EXPECT_FALSE(std::filesystem::exists(root / "missing"));
}

// A fleet's book: each stick's logs in its list order behind a Stick
// cell (quoted, since a folder's name may hold a comma), each problem
// said with its stick; a folder that cannot be listed stops the command
// before any line.
TEST_F(CliTest, SummaryOfSticksPutsEachFolderInAFirstColumn) {
    addLog("00000001.DRV", SampleLog().ofModel(2), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.CHG", SampleLog().ofModel(1).charge(), {2012, 5, 3, 11, 0, 0});
    addDamagedLog("00000003.DRV", {2012, 5, 3, 12, 0, 0});
    // The comma in the folder's name would split the Stick cell in two if the tool did not quote
    // it.
    const auto other = root / "b,2";
    std::filesystem::create_directories(other);
    strovik::testing::writeSampleLog(other / "00000007.DRV", SampleLog().ofModel(0).withRows(30));
    const std::string a = logs.string();
    const std::string b = other.string();
    const std::string damaged =
        a + ": File 00000003.DRV is damaged or truncated; its summary covers the rows before the damage.\n";
    struct Case {
        std::string arguments;
        int exitCode;
        std::vector<std::string> lines;  // "stick|file|result"
        std::string err;
    };
    // The sticks come in the order given, and the logs of each in the order of its list. The last
    // two cases stop the command: one finds no charge on the only stick, and in the other a folder
    // is missing, so the readable stick is not printed either.
    const std::vector<Case> cases = {
        {"--sticks " + quoted(a) + " " + quoted(b),
         3,
         {a + "|00000001.DRV|ok", a + "|00000002.CHG|ok", a + "|00000003.DRV|damaged", b + "|00000007.DRV|ok"},
         damaged},
        {"--jobs 3 --sticks " + quoted(b) + " " + quoted(a),
         3,
         {b + "|00000007.DRV|ok", a + "|00000001.DRV|ok", a + "|00000002.CHG|ok", a + "|00000003.DRV|damaged"},
         damaged},
        {"--sticks " + quoted(b), 0, {b + "|00000007.DRV|ok"}, ""},
        // A stick without charges is no error while another has some.
        {"--sticks --kind charge " + quoted(b) + " " + quoted(a), 0, {a + "|00000002.CHG|ok"}, ""},
        {"--sticks --kind charge " + quoted(b), 2, {}, ""},
        {"--sticks " + quoted(a) + " " + quoted((root / "missing").string()), 2, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun r = run("summary " + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.exitCode == 2) {
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err, "");
            continue;
        }
        EXPECT_EQ(r.err, c.err);
        ASSERT_TRUE(r.out.starts_with("Stick,File,Kind,Start,")) << r.out.substr(0, 40);
        const strovik::testing::CsvTable book = strovik::testing::readCsv(r.out);
        ASSERT_EQ(book.error, "");
        std::vector<std::string> lines;
        for (std::size_t i = 1; i < book.rows.size(); ++i) {
            // The 31 cells of the plain book and the Stick cell before them, which moves the
            // result to index 31.
            ASSERT_EQ(book.rows[i].size(), 32u);
            lines.push_back(book.rows[i][0] + "|" + book.rows[i][1] + "|" + book.rows[i][31]);
        }
        EXPECT_EQ(lines, c.lines);
    }

    // Behind its Stick cell each line is the plain book's, byte for byte.
    const ToolRun plain = run("summary " + quoted(b));
    const ToolRun stick = run("summary --sticks " + quoted(b));
    const std::string cell = "\"" + b + "\",";
    std::string unstuck;
    // Takes the book apart at each CR LF and removes the first cell: the 6 characters of "Stick,"
    // from the header, and the quoted folder with its comma from the other lines. What remains is
    // joined again to be compared with the plain book.
    for (std::size_t at = 0; at < stick.out.size();) {
        const std::size_t end = stick.out.find("\r\n", at) + 2;
        const std::string line = stick.out.substr(at, end - at);
        unstuck += line.starts_with("Stick,") ? line.substr(6) : line.substr(cell.size());
        at = end;
    }
    EXPECT_EQ(unstuck, plain.out);
}

// Covers both picture formats, each chosen by the extension in either case. The log is found in
// another spelling too, as 00000001.drv is no other log's name here.
TEST_F(CliTest, PlotDrawsALogsRideAsPngOrSvg) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(40), {2012, 5, 3, 14, 22, 10});
    addDamagedLog("00000002.DRV", {2012, 5, 3, 15, 0, 0});
    const auto png = root / "ride.png";
    const auto svg = root / "ride.SVG";

    const ToolRun drawn = run("plot " + quoted((logs / "00000001.drv").string()) + " --out " + quoted(png.string()) +
                              " --width 900 --height 700");
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(drawn.out, png.string() + "\n");
    EXPECT_EQ(pngSize(readFile(png)), std::make_pair(900, 700));

    // The titles are separated by commas and hold spaces, so the list is one quoted argument. The
    // SVG keeps its text readable, so a title can be looked for in the file.
    const ToolRun chosen = run("plot " + quoted((logs / "00000001.DRV").string()) + " --out " + quoted(svg.string()) +
                               " --columns " + quoted("Speed (MPH),Module 7 SOC(%)"));
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
    const std::string picture = readFile(svg);
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    EXPECT_NE(picture.find("Module 7 SOC(%)"), std::string::npos);

    // A damaged log is still drawn up to the damage: the picture exists, and the exit code is the
    // 3 that convert gives too.
    const ToolRun damaged = run("plot " + quoted((logs / "00000002.DRV").string()) + " --out " +
                                quoted((root / "damaged.png").string()));
    EXPECT_EQ(damaged.exitCode, 3);
    EXPECT_EQ(damaged.err, "File 00000002.DRV is damaged or truncated; its plots end where the damage starts.\n");
    EXPECT_TRUE(std::filesystem::exists(root / "damaged.png"));

    // Usage errors draw nothing.
    struct Refused {
        std::string arguments;
        std::string message;
    };
    const std::string log = quoted((logs / "00000001.DRV").string());
    const std::string out = " --out " + quoted((root / "no.png").string());
    // A column must be numeric and named by its full title: Fault List cannot be drawn, and Speed
    // alone does not stand for Speed (MPH). The other two name a log that is not there and a kind
    // of picture the tool does not write.
    for (const Refused& r : std::vector<Refused>{
             {log + out + " --columns " + quoted("Speed (MPH),Fault List"),
              "No numeric column \"Fault List\" in the CSV of 00000001.DRV\n"},
             {log + out + " --columns Speed", "No numeric column \"Speed\" in the CSV of 00000001.DRV\n"},
             {quoted((logs / "00000009.DRV").string()) + out, "No log file 00000009.DRV in " + logs.string() + "\n"},
             {log + " --out " + quoted((root / "no.jpg").string()),
              "--out: the picture's name must end in .png or .svg\n"},
         }) {
        const ToolRun refused = run("plot " + r.arguments);
        EXPECT_EQ(refused.exitCode, 2) << r.arguments;
        EXPECT_EQ(refused.err, r.message) << r.arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(root / "no.png"));
}

// The picture goes where every output goes: under a temporary name in its
// folder, renamed over the name given. A link there is replaced, not
// written through; a pipe there is replaced, not waited on.
TEST_F(CliTest, PlotReplacesALinkOrPipeAtItsNameWithoutFollowingIt) {
#ifdef _WIN32
    GTEST_SKIP() << "links and pipes of this kind are not made here";
#endif
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(10), {2012, 5, 3, 10, 0, 0});
    const auto notes = root / "notes.txt";
    // The link's target, whose text must come through unchanged. A picture written through the
    // link would replace it.
    std::ofstream(notes) << "my notes\n";
    ASSERT_TRUE(strovik::testing::makeSymlink(notes, root / "link.png"));
    ASSERT_TRUE(strovik::testing::makeFifo(root / "pipe.png"));
    for (const char* name : {"link.png", "pipe.png"}) {
        const auto picture = root / name;
        const ToolRun r = run("plot " + quoted((logs / "00000001.DRV").string()) + " --out " +
                              quoted(picture.string()));
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
        EXPECT_EQ(r.out, picture.string() + "\n");
        // symlink_status tells about the entry itself. The plain status would follow a link that
        // was still there and report its target as a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(picture))) << name;
        // No --width is given, so this is also the default width.
        EXPECT_EQ(pngSize(readFile(picture)).first, 1600) << name;
    }
    EXPECT_EQ(readFile(notes), "my notes\n");
    EXPECT_EQ(leftovers(root.path()), std::vector<std::string>{});
}

// An output that would replace a log of the folder read is a usage error
// before anything is read or written: a picture whose name is a link to
// the log; a name in a conversion's output folder that is a hard link of
// one, or a link to one.
TEST_F(CliTest, AnOutputThatIsALogIsRefusedBeforeAnythingIsWritten) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(10), {2012, 5, 3, 10, 0, 0});
    const std::string bytes = readFile(logs / "00000001.DRV");
    const auto out = root / "out";
    std::filesystem::create_directory(out);
    std::error_code error;
    // The name is the one convert would choose for this log's time, so the output would land on
    // the log's second name. The error code form lets a file system without hard links skip the
    // test instead of throwing.
    std::filesystem::create_hard_link(logs / "00000001.DRV", out / "2012-05-03 10-00-00.csv", error);
    if (error || !strovik::testing::makeSymlink(logs / "00000001.DRV", root / "log.png") ||
        !strovik::testing::makeSymlink(logs / "00000001.DRV", out / "VIN BATCH.xlsx"))
        GTEST_SKIP() << "no hard or symbolic links here";
    struct Case {
        std::string arguments;
        std::string said;
    };
    const std::string log = (logs / "00000001.DRV").string();
    // None of the three output names is spelled like the log, so the tool has to see that they
    // lead to the same file. The batch case has only its single output name checked, with the
    // extension that --format gives it.
    for (const Case& c : {
#ifdef STROVIK_CLI_PLOT
             Case{"plot " + quoted(log) + " --out " + quoted((root / "log.png").string()),
                  "--out: " + (root / "log.png").string() + " is the log file " + log +
                      "; an output never replaces a log\n"},
#endif
             Case{"convert --out " + quoted(out.string()) + " " + quoted(logs.string()),
                  "--out: " + (out / "2012-05-03 10-00-00.csv").string() + " is the log file " + log +
                      "; an output never replaces a log\n"},
             Case{"convert --format xlsx --batch --out " + quoted(out.string()) + " " + quoted(logs.string()),
                  "--out: " + (out / "VIN BATCH.xlsx").string() + " is the log file " + log +
                      "; an output never replaces a log\n"},
         }) {
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.said);
    }
    // The log has the same bytes, and in the output folder there is nothing but the two links made
    // above.
    EXPECT_EQ(readFile(logs / "00000001.DRV"), bytes);
    EXPECT_EQ(folderContents(out).size(), 2u);
}

// LOG names one file: the exact name first; another spelling only when it
// is the only log that matches it ignoring case.
TEST_F(CliTest, PlotTakesTheLogOfExactlyItsName) {
    // Told apart in the picture by the clock time of their rows.
    addLog("ABCDEFGH.DRV", SampleLog().ofModel(2).withRows(10).atHour(9), {2012, 5, 3, 10, 0, 0});
    addLog("abcdefgh.DRV", SampleLog().ofModel(0).withRows(10).atHour(15), {2012, 5, 3, 11, 0, 0});
    // Where case is ignored, the second log was written over the first and only one entry remains,
    // so there is nothing to tell apart.
    if (folderContents(logs).size() != 2) GTEST_SKIP() << "this file system ignores case";
    struct Case {
        std::string log;
        int exitCode;
        std::string drawn;  // the start time of the log drawn, as the picture's heading shows it
        std::string err;
    };
    // Either exact name is taken although the other matches it too when case is ignored. The mixed
    // spelling equals neither, so the tool does not pick one but names both.
    for (const Case& c : {
             Case{"ABCDEFGH.DRV", 0, "09:22:10", ""},
             Case{"abcdefgh.DRV", 0, "15:22:10", ""},
             Case{"AbCdEfGh.DRV", 2, "",
                  "Log file AbCdEfGh.DRV is ambiguous: it matches ABCDEFGH.DRV and abcdefgh.DRV ignoring case; "
                  "give the exact name\n"},
         }) {
        const auto svg = root / "ride.svg";
        // Removes the picture of the case before, so that its existence below says something about
        // this run.
        std::filesystem::remove(svg);
        const ToolRun r = run("plot " + quoted((logs / c.log).string()) + " --out " + quoted(svg.string()));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.log;
        EXPECT_EQ(r.err, c.err) << c.log;
        if (c.drawn.empty()) {
            EXPECT_FALSE(std::filesystem::exists(svg)) << c.log;
            continue;
        }
        const std::string picture = readFile(svg);
        // The time of the other log must be absent, which shows that one log was drawn and not
        // both.
        const std::string other = c.drawn == "09:22:10" ? "15:22:10" : "09:22:10";
        EXPECT_NE(picture.find(c.drawn), std::string::npos) << c.log;
        EXPECT_EQ(picture.find(other), std::string::npos) << c.log;
    }
}

// A log with nothing to draw gives no picture and exit 3 with its reason,
// as the other commands end for a log they could not read whole.
TEST_F(CliTest, PlotOfALogWithNothingToDrawExitsThree) {
    addLog("00000001.DRV", SampleLog().ofModel(0).withRows(2), {2012, 5, 3, 10, 0, 0});
    {
        strovik::testing::LogBuilder preambleOnly;  // a capabilities record, the firmware, no rows
        const strovik::testing::RecordTime t{12, 5, 3, 11, 0, 0};
        preambleOnly.capabilities(0x20, 0, 0x00, t).firmware(0, t);
        std::ofstream(logs / "00000002.DRV", std::ios::binary) << preambleOnly.bytes();
    }
    std::ofstream(logs / "00000003.DRV").close();  // 0 bytes
    // Without pipes the test still runs, only without the case and the check that need one.
    const bool pipe = strovik::testing::makeFifo(logs / "00000004.DRV");
    struct Case {
        std::string log;
        std::string err;
    };
    // A log that opens but has no rows is told apart from one that cannot be opened or is empty.
    // The pipe gets the second message, and gets it without the tool waiting on it.
    std::vector<Case> cases{
        {"00000002.DRV", "File 00000002.DRV has no rows; nothing of it was drawn.\n"},
        {"00000003.DRV", "File 00000003.DRV could not be opened or is empty; nothing of it was drawn.\n"},
    };
    if (pipe)
        cases.push_back(
            {"00000004.DRV", "File 00000004.DRV could not be opened or is empty; nothing of it was drawn.\n"});
    for (const Case& c : cases) {
        const auto png = root / "nothing.png";
        const ToolRun r = run("plot " + quoted((logs / c.log).string()) + " --out " + quoted(png.string()));
        EXPECT_EQ(r.exitCode, 3) << c.log;
        EXPECT_EQ(r.err, c.err) << c.log;
        EXPECT_EQ(r.out, "") << c.log;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.log;
    }
    // The others read a pipe named as a log no more: exit 3, and said so.
    if (pipe) {
        // The scan reports the empty log although it was not asked for. The pipe is missing from
        // the list, but since it was named, it is reported as not read and not as unknown.
        const ToolRun summary = run("summary " + quoted(logs.string()) + " 00000004.DRV");
        EXPECT_EQ(summary.exitCode, 3);
        EXPECT_EQ(
            summary.err,
            "Error opening file 00000003.DRV\nFile 00000004.DRV could not be opened or is empty; it was not read\n");
    }
}

// The picture's size stays in its range: a column given again is drawn
// once, and more plots than the largest height holds are refused.
TEST_F(CliTest, PlotSizeStaysWithinItsRange) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(10), {2012, 5, 3, 10, 0, 0});
    const std::string log = quoted((logs / "00000001.DRV").string());
    const auto png = root / "ride.png";
    const ToolRun repeated = run("plot " + log + " --out " + quoted(png.string()) + " --columns " +
                                 quoted("Speed (MPH),Trip Miles,Speed (MPH),Speed (MPH),Trip Miles"));
    EXPECT_EQ(repeated.exitCode, 0) << repeated.err;
    EXPECT_EQ(repeated.err,
              "Column \"Speed (MPH)\" is given more than once; it is drawn once\n"
              "Column \"Trip Miles\" is given more than once; it is drawn once\n");
    // Two different titles out of five remain. The default height is 40 pixels plus 170 for each
    // plot, so two plots make 380.
    EXPECT_EQ(pngSize(readFile(png)), std::make_pair(1600, 40 + 170 * 2));

    std::string many;
    int titles = 0;
    // Joins the first 59 numeric titles with commas. At 40 + 170 * 58 = 9900 pixels, 58 plots fit
    // in the largest height of 10000, and 59 would need 10070, so this is the smallest number
    // refused.
    for (const strovik::columns::Column& column : strovik::columns::columnModel(2, 7)) {
        if (!column.numeric() || titles == 59) continue;
        many += (titles++ == 0 ? "" : ",") + column.title;
    }
    // Makes sure the column model has that many numeric columns, without which the refusal would
    // not be put to the test.
    ASSERT_EQ(titles, 59);
    const std::string& columns = many;
    const auto tooTall = root / "too-tall.png";
    const ToolRun refused = run("plot " + log + " --out " + quoted(tooTall.string()) + " --columns " + quoted(columns));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "--columns: 59 plots do not fit in a picture; at most 58 fit in its largest height of 10000 pixels\n");
    EXPECT_FALSE(std::filesystem::exists(tooTall));
}
#endif

// Nothing chosen is the same usage error for every command that reads a
// folder's logs, whatever left the choice empty.
TEST_F(CliTest, NothingSelectedIsAUsageErrorForEveryCommand) {
    addLog("00000001.DRV", SampleLog().ofModel(0).withRows(2), {2012, 5, 3, 10, 0, 0});
    TempFolder empty;
    TempFolder out;
    const std::string rides = quoted(logs.string());
    // An empty folder, a kind that is not there and a size that no log here reaches: three reasons
    // for an empty choice that must all end in the same message.
    for (const std::string& choice :
         {quoted(empty.path().string()), "--kind charge " + rides, "--min-size 1000000 " + rides}) {
        for (const std::string& command :
             {std::string("summary "), "convert --out " + quoted(out.path().string()) + " "}) {
            const ToolRun r = run(command + choice);
            EXPECT_EQ(r.exitCode, 2) << command << choice;
            EXPECT_EQ(r.out, "") << command << choice;
            EXPECT_EQ(r.err, "No file Selected: Please select at least one file from the list.\n") << command << choice;
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

// Every numeric option takes plain decimal digits within its range, and
// nothing else; a refusal names the option.
TEST_F(CliTest, NumbersAreReadStrictly) {
    addLog("00000001.DRV", SampleLog().ofModel(0).withRows(2), {2012, 5, 3, 10, 0, 0});
    TempFolder out;
    const std::string folder = " " + quoted(logs.string());
    const std::string convert = "convert --out " + quoted(out.path().string()) + folder;
    struct Case {
        std::string command;  // the option and its value follow
        std::string option;
        std::string value;
    };
    std::vector<Case> cases;
    // Letters, exponents, hex, signs, spaces, fractions, nothing at all and a number too large for
    // 64 bits. Lenient parsers accept several of these, or stop early and use the digits they have
    // read.
    for (const char* value : {"abc", "1e9", "0x10", "nan", "-1", "+5", " 5", "5.5", "", "99999999999999999999"}) {
        cases.push_back({"summary" + folder, "--min-size", value});
        cases.push_back({convert, "--min-size", value});
    }
    // 3 consists of plain digits and is refused for its range only; the other three are refused
    // for their form.
    for (const char* value : {"1e1", "0x1", "-0", "3"}) cases.push_back({convert, "--naming", value});
    for (const char* value : {"+2", " 2", "2 "}) cases.push_back({"summary" + folder, "--jobs", value});
#ifdef STROVIK_CLI_PLOT
    const std::string plot = "plot " + quoted((logs / "00000001.DRV").string()) + " --out " +
                             quoted((root / "no.png").string());
    // 199 and 10001 are plain digits as well, refused because they lie outside the sizes a picture
    // may have.
    for (const char* value : {"0x400", "1e3", "1024.0", "-300", "199", "10001", ""}) {
        cases.push_back({plot, "--width", value});
        cases.push_back({plot, "--height", value});
    }
#endif
    for (const Case& c : cases) {
        // The value is quoted so that an empty one, or one with a space, still arrives as an
        // argument of its own.
        const ToolRun r = run(c.command + " " + c.option + " " + quoted(c.value));
        EXPECT_EQ(r.exitCode, 2) << c.option << " '" << c.value << "'";
        EXPECT_NE(r.err.find(c.option), std::string::npos) << c.option << " '" << c.value << "'\n" << r.err;
        EXPECT_EQ(r.out, "") << c.option << " '" << c.value << "'";
    }
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    // Leading zeros are decimal ones, never an octal prefix.
    EXPECT_EQ(run("summary --min-size 000" + folder).exitCode, 0);
#ifdef STROVIK_CLI_PLOT
    // 0900 is no octal number, as it holds a 9, and 0300 read as octal would be 192, below the
    // smallest size. Only a decimal reading gives 900 by 300.
    const auto png = root / "zeros.png";
    const ToolRun zeros = run("plot " + quoted((logs / "00000001.DRV").string()) + " --out " + quoted(png.string()) +
                              " --width 0900 --height 0300");
    EXPECT_EQ(zeros.exitCode, 0) << zeros.err;
    EXPECT_EQ(pngSize(readFile(png)), std::make_pair(900, 300));
#endif
}

}  // namespace
