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
#include <sys/wait.h>
#endif

#include "testing/csv_reader.hpp"
#include "testing/file_times.hpp"
#include "testing/sample_logs.hpp"
#include "testing/scratch_mount.hpp"
#include "testing/odd_files.hpp"
#include "testing/temp_folder.hpp"

namespace {

using strovik::testing::LocalDateTime;
using strovik::testing::SampleLog;
using strovik::testing::TempFolder;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(logs); }

    void addLog(const std::string& name, const SampleLog& log, const LocalDateTime& when) {
        strovik::testing::writeSampleLog(logs / name, log);
        strovik::testing::setModificationTime(logs / name, when);
    }
    void addDamagedLog(const std::string& name, const LocalDateTime& when) {
        std::string bytes = strovik::testing::sampleLogBytes(SampleLog().ofModel(0).withRows(4));
        bytes.resize(bytes.size() - 4);
        std::ofstream(logs / name, std::ios::binary) << bytes;
        strovik::testing::setModificationTime(logs / name, when);
    }

    // Standard output goes to `stdoutPath` (a file read back afterwards)
    // unless another target is given, such as a full device.
    ToolRun run(const std::string& arguments, const std::filesystem::path& stdoutPath = {}) {
        const auto out = stdoutPath.empty() ? root / "stdout.txt" : stdoutPath;
        const auto err = root / "stderr.txt";
        std::string command = quoted(STROVIK_CLI_PATH) + " " + arguments + " >" + quoted(out.string()) + " 2>" +
                              quoted(err.string());
#ifdef _WIN32
        command = quoted(command);  // cmd.exe drops the outer quotes
#endif
        const int status = std::system(command.c_str());
#ifdef _WIN32
        const int code = status;
#else
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
        return {code, stdoutPath.empty() ? readFile(out) : std::string(), readFile(err)};
    }

    TempFolder root;
    std::filesystem::path logs = root / "logs";
};

TEST_F(CliTest, ListPrintsLabelNameAndColumnsInCatalogueOrder) {
    addLog("00000002.CHG", SampleLog().ofModel(1).charge(), {2012, 5, 3, 9, 0, 0});
    addLog("00000001.DRV", SampleLog().ofModel(2), {2012, 5, 3, 14, 22, 10});
    std::ofstream(logs / "00000003.DRV").close();  // empty

    const ToolRun r = run("list " + quoted(logs.string()));

    EXPECT_EQ(r.exitCode, 0);
    const auto size = [&](const char* name) { return std::to_string(std::filesystem::file_size(logs / name)); };
    EXPECT_EQ(r.out, "CHG  2012-05-03 09:00:00   " + size("00000002.CHG") + " bytes\t00000002.CHG\t2\n" +
                         "DRV  2012-05-03 14:22:10   " + size("00000001.DRV") + " bytes\t00000001.DRV\t7\n");
    EXPECT_EQ(r.err, "Error opening file 00000003.DRV\n");
}

TEST_F(CliTest, ConvertPrintsOutputNamesAndWritesThem) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withVin("1ABCD23E4FG567890"), {2012, 5, 3, 14, 22, 10});
    addLog("00000002.CHG", SampleLog().ofModel(2).charge(), {2012, 5, 3, 15, 0, 0});
    const auto out = root / "new" / "csv";  // made by the tool

    const ToolRun r = run("convert --naming 1 --vin USER --jobs 1 --out " + quoted(out.string()) + " " +
                      quoted(logs.string()));

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1ABCD23E4FG567890 D 2012-05-03 14-22-10.csv\nUSER C 2012-05-03 15-00-00.csv\n");
    EXPECT_EQ(r.err, "");  // not a terminal: no progress bar
    EXPECT_EQ(folderContents(out).size(), 2u);
}

TEST_F(CliTest, SelectionOptionsNarrowTheNamedFiles) {
    addLog("00000001.DRV", SampleLog().ofModel(0).withRows(200), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(0).withRows(1), {2012, 5, 3, 11, 0, 0});
    addLog("00000003.CHG", SampleLog().ofModel(0).charge().withRows(200), {2012, 5, 3, 12, 0, 0});
    addLog("00000004.CHG", SampleLog().ofModel(0).charge().withRows(200), {2012, 5, 3, 13, 0, 0});
    const std::string small = std::to_string(std::filesystem::file_size(logs / "00000002.DRV") / 1000 + 1);
    struct Case {
        std::string options;
        std::string names;
        std::string expected;
    };
    for (const Case& c : {
             Case{"", "", "2012-05-03 10-00-00.csv\n2012-05-03 11-00-00.csv\n2012-05-03 12-00-00.csv\n"
                          "2012-05-03 13-00-00.csv\n"},
             Case{"--kind drive", "", "2012-05-03 10-00-00.csv\n2012-05-03 11-00-00.csv\n"},
             Case{"--kind charge", "00000001.drv 00000003.chg", "2012-05-03 12-00-00.csv\n"},
             Case{"--min-size " + small, "", "2012-05-03 10-00-00.csv\n2012-05-03 12-00-00.csv\n"
                                             "2012-05-03 13-00-00.csv\n"},
             Case{"--batch --vin X --kind charge", "", "VINX BATCH.csv\n"},
         }) {
        TempFolder out;
        const ToolRun r = run("convert " + c.options + " --out " + quoted(out.path().string()) + " " +
                              quoted(logs.string()) + " " + c.names);
        EXPECT_EQ(r.exitCode, 0) << c.options << r.err;
        EXPECT_EQ(r.out, c.expected) << c.options;
    }
}

TEST_F(CliTest, OneJobAndSeveralJobsGiveTheSameBytes) {
    for (int h = 0; h < 8; ++h)
        addLog("0000000" + std::to_string(h) + ".DRV", SampleLog().ofModel(h % 3).withRows(30 * h).withModulesUpTo(h % 8),
               {2012, 5, 3, 10 + h / 2, 0, 0});  // pairs of equal names
    addDamagedLog("00000009.LOG", {2012, 5, 4, 1, 0, 0});
    TempFolder one;
    TempFolder two;

    const ToolRun first = run("convert --jobs 1 --naming 2 --out " + quoted(one.path().string()) + " " + quoted(logs.string()));
    const ToolRun second = run("convert --jobs 2 --naming 2 --out " + quoted(two.path().string()) + " " + quoted(logs.string()));

    EXPECT_EQ(first.exitCode, 3);
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err, second.err);
    EXPECT_EQ(folderContents(one.path()).size(), 9u);
    EXPECT_EQ(folderContents(one.path()), folderContents(two.path()));
}

TEST_F(CliTest, ExitCodesTellWhatWentWrong) {
    addLog("00000001.DRV", SampleLog(), {2012, 5, 3, 10, 0, 0});
    TempFolder clean;
    TempFolder damagedOut;
    TempFolder spare;
    std::ofstream(spare / "a file").close();
    std::filesystem::create_directories(root / "damaged");
    std::filesystem::copy_file(logs / "00000001.DRV", root / "damaged" / "00000001.DRV");
    {
        std::string bytes = strovik::testing::sampleLogBytes(SampleLog());
        bytes.resize(bytes.size() - 2);
        std::ofstream(root / "damaged" / "00000002.DRV", std::ios::binary) << bytes;
    }
    const std::string folder = " " + quoted(logs.string());
    struct Case {
        std::string arguments;
        int exitCode;
        std::string errorPart;  // a piece of what standard error must say
    };
    for (const Case& c : {
             Case{"convert --out " + quoted(clean.path().string()) + folder, 0, ""},
             Case{"convert --out " + quoted(damagedOut.path().string()) + " " + quoted((root / "damaged").string()),
                  3, "File 00000002.DRV is damaged or truncated"},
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
        EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << c.arguments << "\n" << r.err;
    }
}

// Every row as many cells as the header, under a strict RFC 4180 reader.
void expectWellFormedCsv(const std::string& name, const std::string& text) {
    const strovik::testing::CsvTable table = strovik::testing::readCsv(text);
    ASSERT_EQ(table.error, "") << name;
    ASSERT_FALSE(table.rows.empty()) << name;
    for (std::size_t r = 1; r < table.rows.size(); ++r)
        EXPECT_EQ(table.rows[r].size(), table.rows[0].size()) << name << " row " << r;
}

std::string quotedForShell(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

TEST_F(CliTest, OutputThatCannotBeWrittenExitsOneAndKeepsTheEarlierFilesWhole) {
    for (int h = 10; h < 13; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(0).withRows(50), {2012, 5, 3, h, 0, 0});
    const std::string folder = " " + quoted(logs.string());
    TempFolder reference;
    ASSERT_EQ(run("convert --out " + quoted(reference.path().string()) + folder).exitCode, 0);
    const auto whole = folderContents(reference.path());
    const std::string first = "2012-05-03 10-00-00.csv";
    const std::string second = "2012-05-03 11-00-00.csv";
    const bool fullDevice = std::filesystem::exists("/dev/full");

    struct Case {
        std::string what;
        std::function<bool(const std::filesystem::path&)> prepare;  // false: cannot be staged here
        std::string options;
        std::string out;         // standard output: the files written completely
        std::string errorPart;   // a piece of standard error
        std::vector<std::string> left;  // what the output folder holds afterwards
    };
    const std::vector<Case> cases{
        {"a folder in the way of the second file",
         [&](const std::filesystem::path& out) { return std::filesystem::create_directory(out / second); }, "",
         first + "\n", "Output Folder Error: Output File Open Error\n", {first, second}},
        {"the disk full at the second file",
         [&](const std::filesystem::path& out) { return fullDevice && strovik::testing::makeSymlink("/dev/full", out / second); },
         "", first + "\n",
         "Output file " + second + " could not be written completely; it is incomplete.\n"
         "Output Folder Error: Output File Write Error\n",
         {first, second}},
        {"the disk full at the batch file",
         [&](const std::filesystem::path& out) {
             return fullDevice && strovik::testing::makeSymlink("/dev/full", out / "VIN BATCH.csv");
         },
         "--batch", "", "Output Folder Error: Output File Write Error\n", {"VIN BATCH.csv"}},
    };
    for (const Case& c : cases) {
        for (const char* jobs : {"--jobs 1", "--jobs 2"}) {
            SCOPED_TRACE(c.what + " " + jobs);
            TempFolder out;
            if (!c.prepare(out.path())) {
                ADD_FAILURE() << "cannot stage " << c.what;  // /dev/full and links are there on every POSIX system
                continue;
            }
            const ToolRun r = run("convert " + std::string(jobs) + " " + c.options + " --out " +
                                  quoted(out.path().string()) + folder);
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_EQ(r.out, c.out);
            EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::directory_iterator(out.path()))
                left.push_back(entry.path().filename().string());
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, c.left);
            if (!c.out.empty()) {
                EXPECT_EQ(readFile(out / first), whole.at(first));
            }
        }
    }
}

TEST_F(CliTest, ReadOnlyOutputFolderExitsOne) {
    addLog("00000001.DRV", SampleLog(), {2012, 5, 3, 10, 0, 0});
    TempFolder out;
    std::optional<strovik::testing::ScratchMount> readOnly;
    if (strovik::testing::permissionBitsBind()) {
        using std::filesystem::perms;
        std::filesystem::permissions(out.path(), perms::owner_read | perms::owner_exec);
    } else {
        readOnly.emplace(out.path(), 16 * 4096, true);
        if (!readOnly->mounted())
            GTEST_SKIP() << "root writes into a folder whatever its permission bits, and " << readOnly->whyNot();
    }
    for (const char* mode : {"", "--batch "}) {
        const ToolRun r = run("convert " + std::string(mode) + "--out " + quoted(out.path().string()) + " " +
                              quoted(logs.string()));
        EXPECT_EQ(r.exitCode, 1) << mode;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Output Folder Error: Output"), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    }
    if (!readOnly) std::filesystem::permissions(out.path(), std::filesystem::perms::owner_all);
}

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
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST_F(CliTest, StandardOutputThatCannotBeWrittenExitsOne) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs a device that is always full";
    addLog("00000001.DRV", SampleLog(), {2012, 5, 3, 10, 0, 0});
    TempFolder out;
    for (const std::string& arguments :
         {"list " + quoted(logs.string()), "convert --out " + quoted(out.path().string()) + " " + quoted(logs.string())}) {
        const ToolRun r = run(arguments, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << arguments;
        EXPECT_EQ(r.err, "Cannot write to standard output\n") << arguments;
    }
    // The file itself was written all the same.
    EXPECT_EQ(folderContents(out.path()).size(), 1u);
}

// What a folder may hold under log names besides logs: the tool lists and
// converts what it can, says what it cannot, and never hangs or crashes.
TEST_F(CliTest, HostileFolderIsListedAndConvertedWithoutHarm) {
    addLog("target.bin", SampleLog().ofModel(1), {2012, 5, 3, 9, 0, 0});
    std::filesystem::create_directory(logs / "00000001.LOG");
    const bool special = strovik::testing::makeSymlink(logs / "absent.bin", logs / "00000002.LOG") &&
                         strovik::testing::makeDirectorySymlink(logs / "00000001.LOG", logs / "00000003.LOG") &&
                         strovik::testing::makeSymlink(logs / "target.bin", logs / "00000004.LOG") &&
                         strovik::testing::makeFifo(logs / "00000005.LOG");
    if (!special) GTEST_SKIP() << "no symbolic links or named pipes here";
    {
        std::mt19937 random(11);
        std::string noise(3000, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        std::ofstream(logs / "00000006.LOG", std::ios::binary) << noise;
        strovik::testing::setModificationTime(logs / "00000006.LOG", {2012, 5, 3, 10, 0, 0});
    }
    std::ofstream(logs / "00000007.LOG").close();
    addLog("\xC3\x84\xC3\x96" "000008.drv", SampleLog().ofModel(2).charge(), {2012, 5, 3, 11, 0, 0});
    addLog("00000009.DRV", SampleLog().ofModel(0), {2012, 5, 3, 12, 0, 0});
    try {
        std::filesystem::resize_file(logs / "00000009.DRV", (std::uintmax_t{5} << 30) + 7);  // sparse
    } catch (const std::filesystem::filesystem_error& e) {
        GTEST_SKIP() << "cannot make a sparse file of 5 GiB here: " << e.what();
    }
    strovik::testing::setModificationTime(logs / "00000009.DRV", {2012, 5, 3, 12, 0, 0});
    const auto size = [&](const char* name) { return std::to_string(std::filesystem::file_size(logs / name)); };

    const ToolRun list = run("list " + quoted(logs.string()));

    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, "DRV  2012-05-03 09:00:00   " + size("target.bin") + " bytes\t00000004.LOG\t2\n" +
                            "CHG  2012-05-03 10:00:00   3000 bytes\t00000006.LOG\t2\n" +
                            "CHG  2012-05-03 11:00:00   " + size("\xC3\x84\xC3\x96" "000008.drv") +
                            " bytes\t\xC3\x84\xC3\x96" "000008.DRV\t7\n" +
                            "DRV  2012-05-03 12:00:00   5368709127 bytes\t00000009.DRV\t0\n");
    EXPECT_EQ(list.err, "File 00000006.LOG corrupted, truncated.\nError opening file 00000007.LOG\n");

    TempFolder out;
    const ToolRun convert = run("convert --jobs 2 --out " + quoted(out.path().string()) + " " + quoted(logs.string()));

    EXPECT_EQ(convert.exitCode, 3);
    EXPECT_EQ(convert.out, "2012-05-03 09-00-00.csv\n2012-05-03 10-00-00.csv\n2012-05-03 11-00-00.csv\n"
                           "2012-05-03 12-00-00.csv\n");
    EXPECT_EQ(convert.err,
              "File 00000006.LOG corrupted, truncated.\nError opening file 00000007.LOG\n"
              "File 00000006.LOG is damaged or truncated; its rows end where the damage starts.\n"
              "File 00000009.DRV is damaged or truncated; its rows end where the damage starts.\n");
    for (const auto& [name, text] : folderContents(out.path())) expectWellFormedCsv(name, text);
}

TEST_F(CliTest, HostileVinsStayInTheOutputFolderAndKeepTheCsvWellFormed) {
#ifdef _WIN32
    GTEST_SKIP() << "the arguments are passed through a POSIX shell";
#endif
    const std::string ownVin = "../..,\"x\r\n/abcdef";  // 17 characters in the log's 'V' record
    const std::string userVin = "../../u,\"v\"\t\x01;w";
    addLog("00000001.DRV", SampleLog().ofModel(2).withVin(ownVin), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.CHG", SampleLog().ofModel(2).charge(), {2012, 5, 3, 11, 0, 0});
    const std::filesystem::path out = root / "a" / "b" / "out";

    const ToolRun single = run("convert --naming 1 --vin " + quotedForShell(userVin) + " --out " +
                               quoted(out.string()) + " " + quoted(logs.string()));
    const ToolRun batch = run("convert --batch --vin " + quotedForShell(userVin) + " --out " + quoted(out.string()) +
                              " " + quoted(logs.string()));

    EXPECT_EQ(single.exitCode, 0) << single.err;
    EXPECT_EQ(single.out, ".._..,_x___abcdef D 2012-05-03 10-00-00.csv\n.._.._u,_v___;w C 2012-05-03 11-00-00.csv\n");
    EXPECT_EQ(batch.exitCode, 0) << batch.err;
    EXPECT_EQ(batch.out, "VIN.._.._u,_v___;w BATCH.csv\n");
    const auto files = folderContents(out);
    EXPECT_EQ(files.size(), 3u);
    for (const auto& [name, text] : files) {
        expectWellFormedCsv(name, text);
        const strovik::testing::CsvTable table = strovik::testing::readCsv(text);
        ASSERT_GT(table.rows.size(), 1u);
        EXPECT_EQ(table.rows[1][0], name.starts_with(".._..,") || name.starts_with("VIN") ? ownVin : userVin) << name;
    }
    // Nothing beside the output folder on the way up.
    for (const auto& up : {root / "a", root / "a" / "b"})
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(up), std::filesystem::directory_iterator()), 1)
            << up;
}

TEST_F(CliTest, HelpExplainsTheCommandsAndExitCodes) {
    const ToolRun top = run("--help");
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_NE(top.out.find("list"), std::string::npos);
    EXPECT_NE(top.out.find("Exit codes"), std::string::npos);
    const ToolRun convert = run("convert --help");
    EXPECT_EQ(convert.exitCode, 0);
    for (const char* option : {"--out", "--batch", "--vin", "--naming", "--kind", "--min-size", "--jobs"})
        EXPECT_NE(convert.out.find(option), std::string::npos) << option;
}

}  // namespace
