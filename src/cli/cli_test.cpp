// Runs the built strovik-cli as a process on generated log folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "testing/file_times.hpp"
#include "testing/sample_logs.hpp"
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

    ToolRun run(const std::string& arguments) {
        const auto out = root / "stdout.txt";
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
        return {code, readFile(out), readFile(err)};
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
