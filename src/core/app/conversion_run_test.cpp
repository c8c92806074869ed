#include "core/app/conversion_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/app/folder_scan.hpp"
#include "core/app/selection.hpp"
#include "core/csv/csv_file.hpp"
#include "core/csv/csv_writer.hpp"
#include "core/output/buffered_csv.hpp"
#include "core/output/output_buffer.hpp"
#include "core/platform/path_text.hpp"
#include "core/platform/temp_file.hpp"
#include "core/ride/ride_book.hpp"
#include "core/ride/ride_reader.hpp"
#include "testing/csv_reader.hpp"
#include "testing/fake_ui_port.hpp"
#include "testing/file_times.hpp"
#include "testing/filling_disk.hpp"
#include "testing/odd_files.hpp"
#include "testing/sample_logs.hpp"
#include "testing/scratch_mount.hpp"
#include "testing/temp_folder.hpp"

namespace strovik {
namespace {

using testing::FakeUiPort;
using testing::LocalDateTime;
using testing::SampleLog;
using testing::TempFolder;

constexpr const char* kVin = "1ABCD23E4FG567890";

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> csvLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start != text.size()) lines.push_back(text.substr(start));  // an unterminated tail
    return lines;
}

std::string headerLine(int model, std::uint8_t moduleColumns) {
    StringSink sink;
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
    writeCompleteRowHeader(csv, model, moduleColumns);
    csvBuffered.out.finish();
    return sink.data.substr(0, sink.data.size() - 2);
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : readFile(entry.path());
    return files;
}

class ConversionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(logs);
        std::filesystem::create_directories(out);
    }

    void addLog(const std::string& name, const SampleLog& log, const LocalDateTime& when) {
        testing::writeSampleLog(logs / name, log);
        testing::setModificationTime(logs / name, when);
    }
    void scanAndSelectAll() {
        FakeUiPort scanPort;
        ASSERT_EQ(scanLogFolder(state, logs, scanPort), ScanOutcome::Scanned);
        selectAll(state);
    }
    RunResult run(bool batch, const ConversionOptions& options, const std::filesystem::path& folder) {
        port.folderAnswers = {folder};
        return processFiles(state, port, batch, options, port.newRun());
    }
    RunResult run(bool batch, const ConversionOptions& options = {}) { return run(batch, options, out); }

    // What a single-mode run one file at a time writes into `folder`; the
    // state is left as scanned, for the run under test.
    struct Reference {
        RunResult result;
        FakeUiPort port;
    };
    Reference oneAtATime(ConversionOptions options, const std::filesystem::path& folder) {
        const AppState scanned = state;
        std::filesystem::create_directories(folder);
        Reference reference;
        reference.port.folderAnswers = {folder};
        options.jobs = 1;
        reference.result = processFiles(state, reference.port, false, options, reference.port.newRun());
        state = scanned;
        return reference;
    }

    TempFolder root;
    std::filesystem::path logs = root / "logs";
    std::filesystem::path out = root / "out";
    AppState state;
    FakeUiPort port;
};

TEST_F(ConversionRunTest, ChecksRunInOrderAndRefuseWithTheirPopUps) {
    addLog("00000001.DRV", SampleLog(), {});
    port.messages = "kept\n";

    // No folder (and nothing checked): only the missing folder is told.
    EXPECT_EQ(run(false).status, RunStatus::Refused);
    EXPECT_EQ(port.calls, std::vector<std::string>{"popup Entry Missing"});
    EXPECT_EQ(port.popups.back().text, "A folder needs to be specified prior to selecting this action.");

    FakeUiPort scanPort;
    scanLogFolder(state, logs, scanPort);
    port.calls.clear();
    EXPECT_EQ(run(true).status, RunStatus::Refused);
    EXPECT_EQ(port.calls, std::vector<std::string>{"popup No file Selected"});
    EXPECT_EQ(port.popups.back().text, "Please select at least one file from the list.");

    selectAll(state);
    port.calls.clear();
    port.folderAnswers = {std::nullopt};
    EXPECT_EQ(processFiles(state, port, false, {}, port.newRun()).status, RunStatus::Refused);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"folder " + std::string(kOutputFolderQuestion.title),
                                                    "popup No Output Folder Selected"}));
    EXPECT_EQ(port.popups.back().text, "Operation Cancelled");
    EXPECT_TRUE(port.folderRequests.back().allowCreate);
    EXPECT_EQ(port.folderRequests.back().title, "Select Output Folder for Excel Format Log File(s)");

    EXPECT_EQ(port.messages, "kept\n");
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

struct NamingCase {
    std::uint8_t choice;
    std::string userVin;
    std::string driveName;   // of the log with its own VIN
    std::string chargeName;  // of the log without one
};

class SingleNamingTest : public ConversionRunTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(SingleNamingTest, EachLogGetsItsOwnFileNamedByTheChoice) {
    const NamingCase& c = GetParam();
    addLog("00000001.DRV", SampleLog().ofModel(2).withVin(kVin), {2012, 5, 3, 14, 22, 10});
    addLog("00000002.CHG", SampleLog().ofModel(1).charge(), {2012, 5, 3, 15, 0, 0});
    scanAndSelectAll();

    port.messages = "from the scan\n";
    const RunResult result = run(false, {.vinText = c.userVin, .naming = c.choice, .jobs = 1});

    EXPECT_EQ(result.status, RunStatus::Completed);
    EXPECT_TRUE(result.allLogsConverted());
    EXPECT_EQ(result.outputFiles, (std::vector<std::string>{c.driveName, c.chargeName}));
    EXPECT_EQ(port.messages, c.driveName + "\n" + c.chargeName + "\n");
    EXPECT_EQ(port.progress, (std::vector<std::string>{"0/2 00000001.DRV", "1/2 00000002.CHG", "2/2 "}));

    const auto drive = csvLines(readFile(out / c.driveName));
    ASSERT_EQ(drive.size(), 5u);  // header, the row before the battery record, 3 rows
    EXPECT_EQ(drive[0], headerLine(2, 7));
    for (std::size_t i = 1; i < drive.size(); ++i) EXPECT_EQ(drive[i].substr(0, 18), std::string(kVin) + ",");

    const auto charge = csvLines(readFile(out / c.chargeName));
    ASSERT_EQ(charge.size(), 5u);
    EXPECT_EQ(charge[0], headerLine(1, 2));
    for (std::size_t i = 1; i < charge.size(); ++i)
        EXPECT_EQ(charge[i].substr(0, c.userVin.size() + 1), c.userVin + ",");
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SingleNamingTest,
    ::testing::Values(NamingCase{0, "USERVIN", "2012-05-03 14-22-10.csv", "2012-05-03 15-00-00.csv"},
                      NamingCase{1, "USERVIN", std::string(kVin) + " D 2012-05-03 14-22-10.csv",
                                 "USERVIN C 2012-05-03 15-00-00.csv"},
                      NamingCase{1, "", std::string(kVin) + " D 2012-05-03 14-22-10.csv", " C 2012-05-03 15-00-00.csv"},
                      NamingCase{2, "USERVIN", "VIN" + std::string(kVin) + " DRV  2012-05-03 14-22-10 Complete.csv",
                                 "VINUSERVIN CHG  2012-05-03 15-00-00 Complete.csv"},
                      NamingCase{2, "", "VIN" + std::string(kVin) + " DRV  2012-05-03 14-22-10 Complete.csv",
                                 "VIN CHG  2012-05-03 15-00-00 Complete.csv"}));

TEST_F(ConversionRunTest, EqualNamesInOneRunAreNumberedAndOlderFilesReplaced) {
    for (auto name : {"00000001.DRV", "00000002.DRV", "00000003.DRV"})
        addLog(name, SampleLog().ofModel(0), {2012, 5, 3, 14, 22, 10});
    scanAndSelectAll();
    {
        std::ofstream old(out / "2012-05-03 14-22-10.csv");
        old << "left by an earlier run";
    }
    const std::vector<std::string> expected{"2012-05-03 14-22-10.csv", "2012-05-03 14-22-10 (2).csv",
                                            "2012-05-03 14-22-10 (3).csv"};
    for (int runs = 0; runs < 2; ++runs) {
        const RunResult result = run(false);
        EXPECT_EQ(result.outputFiles, expected);
        for (const auto& name : expected) EXPECT_EQ(csvLines(readFile(out / name))[0], headerLine(0, 0)) << name;
        EXPECT_EQ(folderContents(out).size(), 3u);
    }
}

TEST_F(ConversionRunTest, NamesCaseInsensitivelyEqualAreNumberedToo) {
    addLog("00000001.DRV", SampleLog().ofModel(0).withVin("abcdefghijklmnopq"), {});
    addLog("00000002.DRV", SampleLog().ofModel(0).withVin("ABCDEFGHIJKLMNOPQ"), {});
    scanAndSelectAll();
    const RunResult result = run(false, {.vinText = "", .naming = 1, .jobs = 1});
    EXPECT_EQ(result.outputFiles, (std::vector<std::string>{"abcdefghijklmnopq D 2012-05-03 14-22-10.csv",
                                                            "ABCDEFGHIJKLMNOPQ D 2012-05-03 14-22-10 (2).csv"}));
}

TEST_F(ConversionRunTest, UnsafeVinCharactersStayInsideTheOutputFolder) {
    addLog("00000001.DRV", SampleLog().ofModel(0), {});
    scanAndSelectAll();
    const RunResult batch = run(true, {.vinText = "../x", .naming = 0, .jobs = 1});
    const RunResult single = run(false, {.vinText = "../../y", .naming = 2, .jobs = 1});
    EXPECT_EQ(batch.outputFiles, std::vector<std::string>{"VIN.._x BATCH.csv"});
    EXPECT_EQ(single.outputFiles, std::vector<std::string>{"VIN.._.._y DRV  2012-05-03 14-22-10 Complete.csv"});
    EXPECT_EQ(folderContents(out).size(), 2u);
    EXPECT_EQ(folderContents(root.path()).size(), 2u);  // logs and out, nothing beside them
}

TEST_F(ConversionRunTest, BatchHeaderFollowsTheFirstLogAndOtherModelsAreLeftOut) {
    // The list (by time) is A, C, B.
    addLog("A0000001.DRV", SampleLog().ofModel(1).withVin(kVin), {2012, 5, 3, 10, 0, 0});
    addLog("B0000001.DRV", SampleLog().ofModel(1), {2012, 5, 3, 12, 0, 0});
    addLog("C0000001.DRV", SampleLog().ofModel(2), {2012, 5, 3, 11, 0, 0});
    scanAndSelectAll();
    ASSERT_EQ(state.highestModuleNumberReported, 7);

    port.messages = "from the scan\n";
    const RunResult result = run(true, {.vinText = "USER", .naming = 0, .jobs = 1});

    EXPECT_EQ(result.status, RunStatus::Completed);
    EXPECT_EQ(result.logsLeftOut, 1u);
    EXPECT_EQ(result.outputFiles, std::vector<std::string>{"VINUSER BATCH.csv"});
    EXPECT_EQ(port.messages,
              "File C0000001.DRV was left out of the batch: its vehicle model (2) differs from the model of the "
              "batch header (1).\n");
    const auto lines = csvLines(readFile(out / "VINUSER BATCH.csv"));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], headerLine(1, 7));
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(lines[i].substr(0, 18), std::string(kVin) + ",");
    for (std::size_t i = 5; i <= 8; ++i) EXPECT_EQ(lines[i].substr(0, 5), "USER,");
    EXPECT_EQ(folderContents(out).size(), 1u);

    struct Expected {
        std::string logName;
        std::uint64_t rows;
        OutputResult output;
    };
    const std::vector<Expected> expected{{"A0000001.DRV", 4, OutputResult::Written},
                                         {"C0000001.DRV", 0, OutputResult::LeftOutOfBatch},
                                         {"B0000001.DRV", 4, OutputResult::Written}};
    ASSERT_EQ(result.files.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.files[i].logName, expected[i].logName);
        EXPECT_EQ(result.files[i].outputName, "VINUSER BATCH.csv");
        EXPECT_EQ(result.files[i].rows, expected[i].rows);
        EXPECT_EQ(result.files[i].output, expected[i].output);
    }
}

TEST_F(ConversionRunTest, BatchEnergyTotalsRunOnAcrossLogs) {
    addLog("00000001.DRV", SampleLog().ofModel(0), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(0), {2012, 5, 3, 11, 0, 0});
    scanAndSelectAll();
    run(true);
    const std::string batch = readFile(out / "VIN BATCH.csv");

    state.fileNameList[1].checked = false;
    const std::filesystem::path firstOnly = root / "first";
    std::filesystem::create_directories(firstOnly);
    run(true, {}, firstOnly);
    const std::string single = readFile(firstOnly / "VIN BATCH.csv");

    // The batch starts as the first log alone, and its second log's rows
    // differ from the first's (same records) only by the totals run on.
    ASSERT_EQ(batch.substr(0, single.size()), single);
    const auto lines = csvLines(batch);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_NE(lines[5], lines[1]);
}

class JobsTest : public ConversionRunTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(JobsTest, ModelCarriesOverFromTheLogRecordedBefore) {
    // B has no capabilities record and takes A's model 2, whether A is
    // converted with it or not.
    addLog("A0000001.LOG", SampleLog().ofModel(2), {2012, 5, 3, 10, 0, 0});
    addLog("B0000001.LOG", SampleLog().ofModel(2).withoutCapabilities(), {2012, 5, 3, 11, 0, 0});
    addLog("C0000001.LOG", SampleLog().ofModel(1), {2012, 5, 3, 12, 0, 0});
    FakeUiPort scanPort;
    scanLogFolder(state, logs, scanPort);
    ASSERT_EQ(state.fileNameList[1].moduleColumns, 7);

    // B alone.
    state.fileNameList[1].checked = true;
    run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});
    auto lines = csvLines(readFile(out / "2012-05-03 11-00-00.csv"));
    EXPECT_EQ(lines[0], headerLine(2, 7));
    EXPECT_EQ(lines.size(), 5u);  // read in step: with another model it would be damaged

    // A then B.
    state.fileNameList[0].checked = true;
    run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});
    lines = csvLines(readFile(out / "2012-05-03 11-00-00.csv"));
    EXPECT_EQ(lines[0], headerLine(2, 7));
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(port.messages, "2012-05-03 10-00-00.csv\n2012-05-03 11-00-00.csv\n");
}

// Whichever logs a command reads, each is read with the model the whole
// folder's conversion reads it with: a subset, one named log, logs of equal
// times, and first logs without a capabilities record. Read with another
// model, these logs would be damaged or end up with other rows.
TEST_P(JobsTest, EveryChoiceOfLogsReadsEachWithTheModelOfTheWholeFolder) {
    struct Log {
        std::string name;
        SampleLog log;
        LocalDateTime when;
        int model;
    };
    const LocalDateTime same{2012, 5, 3, 13, 0, 0};
    const std::vector<Log> folder{
        {"00000001.DRV", SampleLog().ofModel(0).withoutCapabilities(), {2012, 5, 3, 10, 0, 0}, 0},
        {"00000002.CHG", SampleLog().ofModel(0).charge().withoutCapabilities(), {2012, 5, 3, 11, 0, 0}, 0},
        {"00000003.DRV", SampleLog().ofModel(2).withVin(kVin), {2012, 5, 3, 12, 0, 0}, 2},
        {"00000004.DRV", SampleLog().ofModel(2).withoutCapabilities().withRows(6), {2012, 5, 3, 12, 30, 0}, 2},
        // Equal times, as a plain copy leaves them: the logger's numbering
        // decides, not the list, which shows 00000006 first (its size text
        // is the smaller).
        {"00000005.CHG", SampleLog().ofModel(1).charge(), same, 1},
        {"00000006.DRV", SampleLog().ofModel(1).withoutCapabilities().withRows(40), same, 1},
    };
    for (const Log& l : folder) addLog(l.name, l.log, l.when);
    FakeUiPort scanPort;
    scanLogFolder(state, logs, scanPort);
    ASSERT_EQ(scanPort.messages, "");
    ASSERT_EQ(state.fileNameList.size(), folder.size());
    ASSERT_EQ(state.fileNameList[4].fileName, "00000006.DRV");
    auto modelOf = [&](const std::string& name) {
        return std::find_if(folder.begin(), folder.end(), [&](const Log& l) { return l.name == name; })->model;
    };

    // The whole folder, once, as the reference.
    selectAll(state);
    const Reference whole = oneAtATime({}, root / "whole");
    ASSERT_EQ(whole.result.damagedLogs, 0u);
    std::map<std::string, std::string> csvOf;
    for (const FileReport& file : whole.result.files) {
        csvOf[file.logName] = readFile(root / "whole" / file.outputName);
        const std::uint8_t columns = modelOf(file.logName) == 2 ? 7 : modelOf(file.logName) == 1 ? 2 : 0;
        EXPECT_EQ(csvLines(csvOf[file.logName]).front(), headerLine(modelOf(file.logName), columns)) << file.logName;
    }
    ASSERT_EQ(csvOf.size(), folder.size());

    // The ride view, the plot and the ride book read each log likewise.
    const std::vector<ride::BookLog> book = ride::planBook(state);
    for (std::size_t i = 0; i < state.fileNameList.size(); ++i) {
        const std::string& name = state.fileNameList[i].fileName;
        EXPECT_EQ(state.fileNameList[i].logSelectedBike, modelOf(name)) << name;
        EXPECT_EQ(ride::rideLogOf(state, i).read.model, modelOf(name)) << name;
        EXPECT_EQ(book[i].read.model, modelOf(name)) << name;
    }

    struct Choice {
        std::string what;
        std::function<void(AppState&)> select;
    };
    std::vector<Choice> choices{{"drive logs", selectAllDrive}, {"charge logs", selectAllCharge}};
    for (const Log& l : folder)
        choices.push_back({l.name + " named", [name = l.name](AppState& s) {
                               const std::string names[] = {name};
                               EXPECT_TRUE(selectByNames(s, names).empty());
                           }});
    int n = 0;
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.what);
        choice.select(state);
        const std::filesystem::path into = root / ("choice" + std::to_string(n++));
        std::filesystem::create_directories(into);
        const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()}, into);
        EXPECT_EQ(result.files.size(), checkedCount(state));
        for (const FileReport& file : result.files)
            EXPECT_EQ(readFile(into / file.outputName), csvOf[file.logName]) << file.logName;

        // A batch of one log: its header has the log's own model, and every
        // row of it goes in.
        if (checkedCount(state) != 1) continue;
        const std::string name = result.files.front().logName;
        const std::filesystem::path batchInto = into / "batch";
        std::filesystem::create_directories(batchInto);
        const RunResult batch = run(true, {.vinText = "", .naming = 0, .jobs = GetParam()}, batchInto);
        ASSERT_EQ(batch.files.size(), 1u);
        EXPECT_EQ(batch.logsLeftOut, 0u);
        const auto lines = csvLines(readFile(batchInto / "VIN BATCH.csv"));
        EXPECT_EQ(lines.front(), headerLine(modelOf(name), 7));
        EXPECT_EQ(lines.size(), csvLines(csvOf[name]).size());
    }
}

TEST_P(JobsTest, OpenFailureStopsTheRunAndLeavesTheEarlierFilesComplete) {
    for (int h = 10; h < 14; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(0), {2012, 5, 3, h, 0, 0});
    scanAndSelectAll();
    std::filesystem::create_directory(out / "2012-05-03 11-00-00.csv");

    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});

    EXPECT_EQ(result.status, RunStatus::OutputError);
    EXPECT_EQ(result.outputFiles, std::vector<std::string>{"2012-05-03 10-00-00.csv"});
    EXPECT_EQ(port.popups, (std::vector<FakeUiPort::Popup>{{"Output Folder Error", "Output File Open Error"}}));
    EXPECT_EQ(port.messages, "2012-05-03 10-00-00.csv\nOutput file 2012-05-03 11-00-00.csv could not be opened.\n");
    const auto files = folderContents(out);
    EXPECT_EQ(files.size(), 2u);  // the first CSV and the folder in the way
    EXPECT_EQ(csvLines(files.at("2012-05-03 10-00-00.csv")).size(), 5u);
}

// What stands at an output's name is replaced by the finished file, never
// followed or opened: a link to a file outside the folder (or to a device),
// a dangling link, a pipe. A user's file named like a side file of parallel
// jobs of old is not touched.
TEST_P(JobsTest, LinksAndPipesAtOutputNamesAreReplacedNotFollowed) {
    for (int h = 10; h < 15; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(0).withRows(30), {2012, 5, 3, h, 0, 0});
    scanAndSelectAll();
    const Reference expected = oneAtATime({}, root / "one");
    const auto whole = folderContents(root / "one");
    ASSERT_EQ(whole.size(), 5u);
    std::ofstream(root / "outside.txt") << "not to be overwritten";
    const bool links = testing::makeSymlink(root / "outside.txt", out / "2012-05-03 11-00-00.csv") &&
                       testing::makeSymlink(root / "absent.txt", out / "2012-05-03 12-00-00.csv") &&
                       testing::makeSymlink("/dev/full", out / "2012-05-03 14-00-00.csv");
    const bool pipe = testing::makeFifo(out / "2012-05-03 13-00-00.csv");
    std::ofstream(out / "2012-05-03 10-00-00.csv.strovik-partial") << "the user's own";
    if (!links || !pipe) GTEST_SKIP() << "no symbolic links or named pipes here";

    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});

    EXPECT_EQ(result.status, RunStatus::Completed);
    EXPECT_EQ(result.outputFiles, expected.result.outputFiles);
    EXPECT_EQ(port.messages, expected.port.messages);
    EXPECT_EQ(readFile(root / "outside.txt"), "not to be overwritten");
    EXPECT_FALSE(std::filesystem::exists(root / "absent.txt"));
    auto files = folderContents(out);
    EXPECT_EQ(files["2012-05-03 10-00-00.csv.strovik-partial"], "the user's own");
    files.erase("2012-05-03 10-00-00.csv.strovik-partial");
    EXPECT_EQ(files, whole);  // plain files, nothing else left
    for (const auto& [name, bytes] : whole)
        EXPECT_EQ(std::filesystem::symlink_status(out / name).type(), std::filesystem::file_type::regular) << name;
}

TEST_P(JobsTest, DamageUnreadableLogsAndMissingModuleColumnsAreReported) {
    std::string cut = testing::sampleLogBytes(SampleLog().ofModel(0).withRows(5));
    cut.resize(cut.size() - 3);  // inside the last drive-controller record
    {
        std::ofstream f(logs / "00000001.DRV", std::ios::binary);
        f << cut;
    }
    testing::setModificationTime(logs / "00000001.DRV", {2012, 5, 3, 10, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(1).withModulesUpTo(5).withRows(4), {2012, 5, 3, 11, 0, 0});
    addLog("00000003.DRV", SampleLog().ofModel(0), {2012, 5, 3, 12, 0, 0});
    scanAndSelectAll();
    std::filesystem::remove(logs / "00000003.DRV");  // gone since the scan

    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});

    EXPECT_EQ(result.status, RunStatus::Completed);
    EXPECT_EQ(result.damagedLogs, 1u);
    EXPECT_EQ(result.unreadableLogs, 1u);
    // The log gone since the scan still has its CSV, but it holds no rows.
    EXPECT_EQ(result.outputFiles.size(), 3u);
    EXPECT_EQ(result.headerOnlyFiles, 1u);
    EXPECT_EQ(result.outputFolder, out);
    EXPECT_EQ(port.messages,
              "2012-05-03 10-00-00.csv\n"
              "File 00000001.DRV is damaged or truncated; its rows end where the damage starts.\n"
              "2012-05-03 11-00-00.csv\n"
              "File 00000002.DRV: module monitors beyond the 2 column(s) of the header were left out.\n"
              "2012-05-03 12-00-00.csv\n"
              "File 00000003.DRV could not be opened or is empty; nothing of it was converted.\n");
    // Header, the row before the battery record, and 5 rows: the cut record
    // still gives its row.
    EXPECT_EQ(csvLines(readFile(out / "2012-05-03 10-00-00.csv")).size(), 7u);
    // Its header still has the model the scan found in it.
    EXPECT_EQ(csvLines(readFile(out / "2012-05-03 12-00-00.csv")), std::vector<std::string>{headerLine(0, 0)});

    // The same in the typed report, with where the damage starts: the header
    // of the cut drive-controller record.
    ASSERT_EQ(result.files.size(), 3u);
    const FileReport& damaged = result.files[0];
    EXPECT_EQ(damaged.logName, "00000001.DRV");
    EXPECT_EQ(damaged.outputName, "2012-05-03 10-00-00.csv");
    EXPECT_EQ(damaged.rows, 6u);
    EXPECT_EQ(damaged.log.outcome, LogOutcome::Damaged);
    EXPECT_EQ(damaged.log.damageTag, 'D');
    EXPECT_GT(damaged.log.damageOffset, 0u);
    EXPECT_LT(damaged.log.damageOffset + 9, cut.size());
    EXPECT_EQ(damaged.output, OutputResult::Written);
    EXPECT_TRUE(result.files[1].modulesBeyondColumns);
    EXPECT_EQ(result.files[1].log.outcome, LogOutcome::Ok);
    EXPECT_EQ(result.files[2].log.outcome, LogOutcome::CannotOpen);
    EXPECT_EQ(result.files[2].rows, 0u);
}

TEST_P(JobsTest, ManyFilesGiveTheSameBytesAndMessagesAsOneAtATime) {
    // A mix: equal names, own and missing VINs, an inherited model, damage,
    // module monitors beyond the columns.
    addLog("00000001.DRV", SampleLog().ofModel(2).withVin(kVin).withRows(40), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(2).withoutCapabilities(), {2012, 5, 3, 10, 0, 0});
    addLog("00000003.CHG", SampleLog().ofModel(1).charge().withModulesUpTo(7), {2012, 5, 3, 11, 0, 0});
    addLog("00000004.DRV", SampleLog().ofModel(0).withRows(100), {2012, 5, 3, 12, 0, 0});
    std::string cut = testing::sampleLogBytes(SampleLog().ofModel(1).withRows(7));
    cut.resize(cut.size() - 5);
    {
        std::ofstream f(logs / "00000005.LOG", std::ios::binary);
        f << cut;
    }
    testing::setModificationTime(logs / "00000005.LOG", {2012, 5, 3, 13, 0, 0});
    addLog("00000006.DRV", SampleLog().ofModel(2).withVin(kVin), {2012, 5, 3, 10, 0, 0});
    scanAndSelectAll();
    const Reference expected = oneAtATime({.vinText = "U", .naming = 1}, root / "one");

    const RunResult result = run(false, {.vinText = "U", .naming = 1, .jobs = GetParam()});

    EXPECT_EQ(result.outputFiles, expected.result.outputFiles);
    EXPECT_EQ(result.damagedLogs, 1u);
    EXPECT_EQ(port.messages, expected.port.messages);
    EXPECT_EQ(port.progress, expected.port.progress);
    EXPECT_EQ(folderContents(out), folderContents(root / "one"));
}

TEST_P(JobsTest, CancelLeavesOnlyCompleteFilesAndSaysSo) {
    for (int h = 10; h < 16; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(0).withRows(50), {2012, 5, 3, h, 0, 0});
    scanAndSelectAll();
    port.cancelBeforeFile = 2;

    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});

    EXPECT_EQ(result.status, RunStatus::Cancelled);
    const auto files = folderContents(out);
    // One at a time stops before the third; at once, files already under way
    // are finished too, or stopped inside and not kept. Either way every
    // file there is whole and reported.
    ASSERT_GE(files.size(), 2u);
    if (GetParam() <= 1) {
        EXPECT_EQ(files.size(), 2u);
    }
    EXPECT_EQ(result.outputFiles.size(), files.size());
    std::string whole;
    for (const auto& name : result.outputFiles) {
        whole += name + "\n";
        EXPECT_EQ(csvLines(files.at(name)).size(), 52u) << name;
    }
    const std::string ending = "Conversion cancelled after " + std::to_string(files.size()) + " of 6 file(s).\n";
    std::string stoppedInside;
    if (GetParam() > 1 && files.size() < 6) {
        const std::string next = "2012-05-03 " + std::to_string(10 + files.size()) + "-00-00.csv";
        stoppedInside = next + "\nOutput file " + next +
                        " was cancelled while being written; nothing of it was kept.\n";
    }
    EXPECT_TRUE(port.messages == whole + ending || port.messages == whole + stoppedInside + ending) << port.messages;
    EXPECT_EQ(port.progress.back(), "6/6 ");
}

TEST_P(JobsTest, FilesOfAnEarlierRunAfterTheStopAreLeftAsTheyWere) {
    // The first log is long, so that with several jobs the later ones are
    // under way before the run meets the folder in the way of the second.
    addLog("00000000.DRV", SampleLog().ofModel(0).withRows(3000), {2012, 5, 3, 10, 0, 0});
    for (int h = 11; h < 14; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(0), {2012, 5, 3, h, 0, 0});
    scanAndSelectAll();
    std::filesystem::create_directory(out / "2012-05-03 11-00-00.csv");
    for (const char* name : {"2012-05-03 12-00-00.csv", "2012-05-03 13-00-00.csv"})
        std::ofstream(out / name) << "kept from an earlier run";

    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});

    EXPECT_EQ(result.status, RunStatus::OutputError);
    EXPECT_EQ(result.outputFiles, std::vector<std::string>{"2012-05-03 10-00-00.csv"});
    const auto files = folderContents(out);
    EXPECT_EQ(files.size(), 4u);  // nothing half-made left beside them
    EXPECT_EQ(csvLines(files.at("2012-05-03 10-00-00.csv")).size(), 3002u);
    EXPECT_EQ(files.at("2012-05-03 11-00-00.csv"), "<folder>");
    EXPECT_EQ(files.at("2012-05-03 12-00-00.csv"), "kept from an earlier run");
    EXPECT_EQ(files.at("2012-05-03 13-00-00.csv"), "kept from an earlier run");
}

TEST_P(JobsTest, DiskFillingUpKeepsTheEarlierFilesWholeAndPassesNoCutFileAsWritten) {
    addLog("00000000.DRV", SampleLog().ofModel(2), {2012, 5, 3, 10, 0, 0});
    addLog("00000001.CHG", SampleLog().ofModel(2).charge(), {2012, 5, 3, 11, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(2).withRows(2000), {2012, 5, 3, 12, 0, 0});
    addLog("00000003.DRV", SampleLog().ofModel(2), {2012, 5, 3, 13, 0, 0});
    scanAndSelectAll();
    // What each file holds when there is room for it.
    ASSERT_EQ(oneAtATime({}, root / "roomy").result.status, RunStatus::Completed);
    const auto whole = folderContents(root / "roomy");

    // Room for the first two files and a few pages more, not for the third.
    const auto pages = [](std::size_t bytes) { return (bytes + 4095) / 4096; };
    const std::size_t room = (pages(whole.at("2012-05-03 10-00-00.csv").size()) +
                              pages(whole.at("2012-05-03 11-00-00.csv").size()) + 4) *
                             4096;
    ASSERT_GT(whole.at("2012-05-03 12-00-00.csv").size(), room);
    testing::ScratchMount disk(out, room, false);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();

    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});

    EXPECT_EQ(result.status, RunStatus::OutputError);
    EXPECT_EQ(port.popups, (std::vector<FakeUiPort::Popup>{{"Output Folder Error", "Output File Write Error"}}));
    // Every file reported as written is whole, and nothing else is there:
    // the one cut short is said to be so and never takes its name. One at a
    // time, the disk runs full in the third; at once, any of them may be the
    // one to meet it.
    const auto files = folderContents(out);
    for (const std::string& name : result.outputFiles) EXPECT_EQ(files.at(name), whole.at(name)) << name;
    EXPECT_EQ(files.size(), result.outputFiles.size());
    ASSERT_LT(result.outputFiles.size(), whole.size());
    const std::string cut = "2012-05-03 1" + std::to_string(result.outputFiles.size()) + "-00-00.csv";
    EXPECT_NE(port.messages.find("Output file " + cut + " could not be written completely; nothing of it was kept.\n"),
              std::string::npos)
        << port.messages;
    if (GetParam() <= 1) {
        EXPECT_EQ(result.outputFiles, (std::vector<std::string>{"2012-05-03 10-00-00.csv", "2012-05-03 11-00-00.csv"}));
    }
}

// One log and several jobs: the jobs share the file, block by block.
TEST_P(JobsTest, OneLogSharedAmongTheJobsGivesTheBytesOfOneJob) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withModulesUpTo(7).withRows(2000), {2012, 5, 3, 10, 0, 0});
    scanAndSelectAll();
    const Reference expected = oneAtATime({.vinText = "U", .naming = 0}, root / "one");
    ASSERT_EQ(expected.result.status, RunStatus::Completed);

    const RunResult result = run(false, {.vinText = "U", .naming = 0, .jobs = GetParam()});

    EXPECT_EQ(result.status, RunStatus::Completed);
    EXPECT_EQ(port.messages, expected.port.messages);
    const auto files = folderContents(out);
    EXPECT_EQ(files, folderContents(root / "one"));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(csvLines(files.begin()->second).size(), 2002u);
}

// Threads the system will not give (a thread limit, no memory for their
// stacks): the run goes on with those it got, or on its own thread, and
// writes the same. More jobs than any run takes are fewer.
TEST_F(ConversionRunTest, ThreadsThatCannotStartLeaveTheWorkToFewer) {
    for (int h = 10; h < 15; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(h % 3).withRows(600),
               {2012, 5, 3, h, 0, 0});
    scanAndSelectAll();
    const Reference many = oneAtATime({.vinText = "U", .naming = 0}, root / "many");
    for (LogFileEntry& entry : state.fileNameList) entry.checked = &entry == &state.fileNameList.front();
    const Reference shared = oneAtATime({.vinText = "U", .naming = 0}, root / "shared");
    for (bool oneLog : {false, true}) {
        for (LogFileEntry& entry : state.fileNameList) entry.checked = !oneLog || &entry == &state.fileNameList.front();
        const Reference& expected = oneLog ? shared : many;
        for (unsigned threadLimit : {0u, 1u, 2u}) {
            for (unsigned jobs : {4u, 100000u}) {
                SCOPED_TRACE(std::to_string(oneLog) + " " + std::to_string(threadLimit) + " " + std::to_string(jobs));
                TempFolder folder;
                port = FakeUiPort{};
                const RunResult result = run(
                    false, {.vinText = "U", .naming = 0, .jobs = jobs, .threadLimit = threadLimit}, folder.path());
                EXPECT_EQ(result.status, RunStatus::Completed);
                EXPECT_EQ(result.outputFiles, expected.result.outputFiles);
                EXPECT_EQ(port.messages, expected.port.messages);
                EXPECT_EQ(folderContents(folder.path()), folderContents(root / (oneLog ? "shared" : "many")));
            }
        }
    }
}

// A worker whose memory runs out (here: making its output file) ends the
// run with that failure on the calling thread, as one thread's would,
// neither hanging the run nor ending the program; no file is left behind.
TEST_F(ConversionRunTest, AFailureOnAWorkerThreadIsTheRunsFailure) {
    for (int h = 10; h < 13; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(0).withRows(300),
               {2012, 5, 3, h, 0, 0});
    scanAndSelectAll();
    TempFolder folder;
    const std::thread::id caller = std::this_thread::get_id();
    ConversionOptions options{.vinText = "U", .naming = 0, .jobs = 4};
    options.makeOutputFile = [caller](const std::filesystem::path& in) -> std::unique_ptr<platform::OutputFile> {
        if (std::this_thread::get_id() != caller) throw std::bad_alloc();
        return std::make_unique<platform::TempFile>(in);
    };
    EXPECT_THROW(run(false, options, folder.path()), std::bad_alloc);
    EXPECT_TRUE(folderContents(folder.path()).empty());
}

TEST_P(JobsTest, DiskFillingUpUnderOneSharedLogIsReported) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(3000), {2012, 5, 3, 10, 0, 0});
    scanAndSelectAll();
    testing::ScratchMount disk(out, 16 * 4096, false);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();

    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});

    EXPECT_EQ(result.status, RunStatus::OutputError);
    EXPECT_TRUE(result.outputFiles.empty());
    EXPECT_EQ(port.popups, (std::vector<FakeUiPort::Popup>{{"Output Folder Error", "Output File Write Error"}}));
    EXPECT_NE(port.messages.find("Output file 2012-05-03 10-00-00.csv could not be written completely; "
                                 "nothing of it was kept.\n"),
              std::string::npos)
        << port.messages;
}

TEST_P(JobsTest, LogsChangedSinceTheScanAreReportedAndGiveWhatIsLeftOfThem) {
    for (int h = 10; h < 16; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(0).withRows(5), {2012, 5, 3, h, 0, 0});
    scanAndSelectAll();
    const auto log = [&](int i) { return logs / ("0000000" + std::to_string(i) + ".DRV"); };
    std::filesystem::resize_file(log(0), std::filesystem::file_size(log(0)) - 3);  // inside its last record
    std::filesystem::resize_file(log(1), 0);
    std::filesystem::remove(log(2));
    std::filesystem::create_directory(log(2));
    std::filesystem::remove(log(3));
    // Opening a pipe waits for a writer: it must not be opened at all. Where
    // there are no pipes, a log gone since the scan stands in for it.
    const bool pipe = testing::makeFifo(log(3));
    std::filesystem::remove(log(4));
    const bool link = testing::makeDirectorySymlink(root.path(), log(4));
    {
        std::mt19937 random(4);
        std::string noise(5000, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        noise[0] = '<';
        std::ofstream(log(5), std::ios::binary | std::ios::trunc) << noise;
    }

    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});

    EXPECT_EQ(result.status, RunStatus::Completed);
    EXPECT_EQ(result.damagedLogs, 2u);
    EXPECT_EQ(result.unreadableLogs, 4u);
    const auto unreadable = [](int i) {
        return "File 0000000" + std::to_string(i) +
               ".DRV could not be opened or is empty; nothing of it was converted.\n";
    };
    EXPECT_EQ(port.messages,
              "2012-05-03 10-00-00.csv\n"
              "File 00000000.DRV is damaged or truncated; its rows end where the damage starts.\n"
              "2012-05-03 11-00-00.csv\n" +
                  unreadable(1) + "2012-05-03 12-00-00.csv\n" + unreadable(2) + "2012-05-03 13-00-00.csv\n" +
                  unreadable(3) + "2012-05-03 14-00-00.csv\n" + unreadable(4) +
                  "2012-05-03 15-00-00.csv\n"
                  "File 00000005.DRV is damaged or truncated; its rows end where the damage starts.\n");
    EXPECT_EQ(result.outputFiles.size(), 6u);
    EXPECT_EQ(result.headerOnlyFiles, 4u);
    // Header, the row before the battery record and 5 rows; the cut record
    // still gives its row.
    EXPECT_EQ(csvLines(readFile(out / "2012-05-03 10-00-00.csv")).size(), 7u);
    for (const char* name : {"2012-05-03 11-00-00.csv", "2012-05-03 12-00-00.csv", "2012-05-03 13-00-00.csv",
                             "2012-05-03 14-00-00.csv", "2012-05-03 15-00-00.csv"})
        EXPECT_EQ(csvLines(readFile(out / name)), std::vector<std::string>{headerLine(0, 0)}) << name;
    if (!pipe || !link) GTEST_SKIP() << "no named pipes or symbolic links here; gone logs stood in for them";
}

TEST_P(JobsTest, FoldersLogsAndVinsNamedBeyondAsciiKeepTheirNames) {
    // Windows holds names in UTF-16; each must come through whole, both
    // ways, as it does where names are bytes.
    const std::filesystem::path wideLogs = root / pathFromText("Łogi z USB") / pathFromText("журнал");
    const std::filesystem::path wideOut = root / pathFromText("出力 ÄÖü");
    std::filesystem::create_directories(wideLogs);
    std::filesystem::create_directories(wideOut);
    for (const char* name : {"ÉLAN0001.DRV", "00000002.DRV"}) {
        testing::writeSampleLog(wideLogs / pathFromText(name), SampleLog().ofModel(0).withRows(5));
        testing::setModificationTime(wideLogs / pathFromText(name), {2012, 5, 3, 14, 22, 10});
    }
    FakeUiPort scanPort;
    ASSERT_EQ(scanLogFolder(state, wideLogs, scanPort), ScanOutcome::Scanned);
    ASSERT_EQ(state.fileNameList.size(), 2u);
    EXPECT_EQ(state.fileNameList[1].fileName, "ÉLAN0001.DRV");
    selectAll(state);

    const RunResult single = run(false, {.vinText = "ÜBER", .naming = 2, .jobs = GetParam()}, wideOut);
    const RunResult batch = run(true, {.vinText = "ÜBER", .naming = 0, .jobs = GetParam()}, wideOut);

    const std::vector<std::string> expected{"VINÜBER DRV  2012-05-03 14-22-10 Complete.csv",
                                            "VINÜBER DRV  2012-05-03 14-22-10 Complete (2).csv", "VINÜBER BATCH.csv"};
    std::vector<std::string> written = single.outputFiles;
    written.insert(written.end(), batch.outputFiles.begin(), batch.outputFiles.end());
    EXPECT_EQ(written, expected);
    for (const std::string& name : expected)
        EXPECT_EQ(csvLines(readFile(wideOut / pathFromText(name)))[0], headerLine(0, 0)) << name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(wideOut), {}), 3);
}

// Bytes read are told as the logs are read, each report naming its log:
// each log's count rises to its size, the run's to the size of all its
// logs.
TEST_P(JobsTest, ReadProgressRisesToEachLogsSize) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(20000), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(2).withRows(9000), {2012, 5, 3, 11, 0, 0});
    scanAndSelectAll();
    const std::uint64_t first = std::filesystem::file_size(logs / "00000001.DRV");
    const std::uint64_t second = std::filesystem::file_size(logs / "00000002.DRV");
    const std::map<std::string, std::uint64_t> sizes{{"00000001.DRV", first}, {"00000002.DRV", second}};

    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = GetParam()});

    ASSERT_EQ(result.status, RunStatus::Completed);
    ASSERT_EQ(port.readFiles.size(), port.reads.size());
    std::map<std::uint64_t, std::uint64_t> lastOfFile;  // by file size
    std::uint64_t mostOfRun = 0;
    for (std::size_t i = 0; i < port.reads.size(); ++i) {
        const ReadProgress& r = port.reads[i];
        ASSERT_TRUE(sizes.contains(port.readFiles[i])) << port.readFiles[i];
        EXPECT_EQ(r.fileSize, sizes.at(port.readFiles[i])) << port.readFiles[i];
        EXPECT_EQ(r.runSize, first + second);
        EXPECT_LE(r.fileRead, r.fileSize);
        EXPECT_GE(r.fileRead, lastOfFile[r.fileSize]);
        lastOfFile[r.fileSize] = r.fileRead;
        EXPECT_LE(r.runRead, r.runSize);
        // One file at a time, the run's count only rises too.
        if (GetParam() == 1) {
            EXPECT_GE(r.runRead, mostOfRun);
        }
        mostOfRun = std::max(mostOfRun, r.runRead);
    }
    EXPECT_EQ(lastOfFile[first], first);
    EXPECT_EQ(lastOfFile[second], second);
    EXPECT_EQ(mostOfRun, first + second);
    EXPECT_GT(port.reads.size(), 4u);  // inside the logs, not only at their ends
}

// A stop answered to a byte report inside a long log: the file being
// written goes at once and leaves nothing (not even its temporary file, nor
// a workbook's scratch files), the files before it stay whole, the messages
// name it. In batch mode the batch file holds part of a log and is not kept
// either. With several jobs, the long log alone is shared among them. Every
// format stops alike.
TEST_P(JobsTest, StopInsideALogKeepsNothingOfItsFile) {
    struct Case {
        OutputFormat format;
        bool batch;
        bool longLogAlone;
    };
    std::vector<Case> cases = {
        {OutputFormat::Csv, false, false},   {OutputFormat::Csv, false, true},   {OutputFormat::Csv, true, false},
        {OutputFormat::CsvEu, false, false}, {OutputFormat::CsvEu, false, true}, {OutputFormat::CsvEu, true, false},
    };
    if (kXlsxAvailable) {
        cases.push_back({OutputFormat::Xlsx, false, false});
        cases.push_back({OutputFormat::Xlsx, true, false});
    }
    const std::string cancelled = " was cancelled while being written; nothing of it was kept";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.format)) + " " + std::to_string(c.batch) + " " +
                     std::to_string(c.longLogAlone));
        const std::string extension = c.format == OutputFormat::Xlsx ? ".xlsx" : ".csv";
        const std::string first = "2012-05-03 10-00-00" + extension;
        const std::string second = "2012-05-03 11-00-00" + extension;
        std::vector<std::string> kept;
        std::string messages;
        if (c.batch) {
            messages = "Output file VIN BATCH" + extension + cancelled +
                       ", not even the logs converted into it before.\nConversion cancelled after 1 of 3 file(s).\n";
        } else if (c.longLogAlone) {
            messages = second + "\nOutput file " + second + cancelled +
                       ".\nConversion cancelled after 0 of 1 file(s).\n";
        } else {
            kept = {first};
            messages = first + "\n" + second + "\nOutput file " + second + cancelled +
                       ".\nConversion cancelled after 1 of 3 file(s).\n";
        }
        std::filesystem::remove_all(logs);
        std::filesystem::remove_all(out);
        SetUp();
        port = FakeUiPort{};
        if (!c.longLogAlone) addLog("00000001.DRV", SampleLog().ofModel(2), {2012, 5, 3, 10, 0, 0});
        // Some MB, read 64 KB at a time.
        addLog("00000002.DRV", SampleLog().ofModel(2).withRows(100000), {2012, 5, 3, 11, 0, 0});
        if (!c.longLogAlone) addLog("00000003.DRV", SampleLog().ofModel(2), {2012, 5, 3, 12, 0, 0});
        scanAndSelectAll();
        const std::uint64_t longLog = std::filesystem::file_size(logs / "00000002.DRV");
        ASSERT_GT(longLog, 1'500'000u);
        const std::uint64_t before = c.longLogAlone ? 0 : std::filesystem::file_size(logs / "00000001.DRV");
        port.stopAtRunRead = before + 300'000;

        const RunResult result = run(c.batch, {.vinText = "", .naming = 0, .format = c.format, .jobs = GetParam()});

        EXPECT_EQ(result.status, RunStatus::Cancelled);
        EXPECT_EQ(result.outputFiles, kept);
        std::vector<std::string> onDisk;
        for (const auto& [name, bytes] : folderContents(out)) onDisk.push_back(name);
        EXPECT_EQ(onDisk, kept);
        EXPECT_EQ(port.messages, messages);
        // Stopped inside the long log, not at its end.
        std::uint64_t longLogRead = 0;
        for (const ReadProgress& r : port.reads)
            if (r.fileSize == longLog) longLogRead = std::max(longLogRead, r.fileRead);
        EXPECT_GT(longLogRead, 0u);
        EXPECT_LT(longLogRead, longLog / 2);
    }
}

// The output folder taken away while a long log is being written into it:
// the run says the file was not placed, and nothing that looks like a CSV
// is left, where the folder went or where it was.
TEST_P(JobsTest, OutputFolderGoneInsideALogLeavesNoCsv) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(100000), {2012, 5, 3, 10, 0, 0});
    scanAndSelectAll();
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch);
        std::filesystem::remove_all(root / "moved");
        std::filesystem::create_directories(out);
        port = FakeUiPort{};
        port.whileReading = [&](const ReadProgress& r) {
            if (r.fileRead >= 300'000 && std::filesystem::exists(out)) std::filesystem::rename(out, root / "moved");
        };

        const RunResult result = run(batch, {.vinText = "", .naming = 0, .jobs = GetParam()});

        EXPECT_EQ(result.status, RunStatus::OutputError);
        EXPECT_TRUE(result.outputFiles.empty());
        // Written whole, but its name is no longer there to be taken.
        EXPECT_EQ(port.messages, batch ? "Output file VIN BATCH.csv could not be opened.\n"
                                       : "2012-05-03 10-00-00.csv\nOutput file 2012-05-03 10-00-00.csv could not be "
                                         "opened.\n");
        EXPECT_EQ(port.popups,
                  (std::vector<FakeUiPort::Popup>{
                      {"Output Folder Error", batch ? "Output Batch File Open Error" : "Output File Open Error"}}));
        EXPECT_FALSE(std::filesystem::exists(out));
        // Where the folder went, the temporary file may be left (it is
        // removed by the name it had), but under no name a CSV could have.
        for (const auto& [name, bytes] : folderContents(root / "moved"))
            EXPECT_TRUE(name.starts_with(".strovik-") && name.ends_with(".tmp")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(OneAndSeveral, JobsTest, ::testing::Values(1u, 3u));

TEST_F(ConversionRunTest, BatchOpenFailureAfterTheMessagesWereEmptied) {
    addLog("00000001.DRV", SampleLog(), {});
    scanAndSelectAll();
    std::filesystem::create_directory(out / "VIN BATCH.csv");
    port.messages = "from the scan\n";

    const RunResult result = run(true);

    EXPECT_EQ(result.status, RunStatus::OutputError);
    EXPECT_EQ(port.popups, (std::vector<FakeUiPort::Popup>{{"Output Folder Error", "Output Batch File Open Error"}}));
    EXPECT_EQ(port.calls.at(1), "reset");
    EXPECT_TRUE(result.outputFiles.empty());
}

TEST_F(ConversionRunTest, BatchWriteFailureIsReportedAndLeavesNoFile) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(3000), {});
    scanAndSelectAll();
    std::ofstream(root / "outside.txt") << "kept";
    testing::ScratchMount disk(out, 16 * 4096, false);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    ASSERT_TRUE(testing::makeSymlink(root / "outside.txt", out / "VIN BATCH.csv"));

    const RunResult result = run(true);

    EXPECT_EQ(result.status, RunStatus::OutputError);
    EXPECT_TRUE(result.outputFiles.empty());
    EXPECT_EQ(port.popups, (std::vector<FakeUiPort::Popup>{{"Output Folder Error", "Output File Write Error"}}));
    EXPECT_EQ(port.messages, "Output file VIN BATCH.csv could not be written completely; nothing of it was kept.\n");
    // Only the link that stood there before; the cut file is gone.
    const auto files = folderContents(out);
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::symlink_status(out / "VIN BATCH.csv").type(), std::filesystem::file_type::symlink);
    EXPECT_EQ(readFile(root / "outside.txt"), "kept");
}

TEST_F(ConversionRunTest, BatchCancelKeepsTheLogsWrittenSoFar) {
    addLog("00000001.DRV", SampleLog().ofModel(0), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(0), {2012, 5, 3, 11, 0, 0});
    scanAndSelectAll();
    port.cancelBeforeFile = 1;

    const RunResult result = run(true);

    EXPECT_EQ(result.status, RunStatus::Cancelled);
    EXPECT_EQ(result.outputFiles, std::vector<std::string>{"VIN BATCH.csv"});
    EXPECT_EQ(csvLines(readFile(out / "VIN BATCH.csv")).size(), 5u);
    EXPECT_EQ(port.messages, "Conversion cancelled after 1 of 2 file(s).\n");
}

TEST_F(ConversionRunTest, BatchReportsModulesBeyondItsColumns) {
    addLog("00000001.DRV", SampleLog().ofModel(1).withModulesUpTo(4), {});
    scanAndSelectAll();
    ASSERT_EQ(state.highestModuleNumberReported, 2);
    run(true);
    EXPECT_EQ(port.messages,
              "File 00000001.DRV: module monitors beyond the 2 column(s) of the header were left out.\n");
}

TEST_F(ConversionRunTest, OutputFolderMissingOrTakenAwayIsAnOpenErrorAndKeepsWhatWasWritten) {
    for (int h = 10; h < 13; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(0), {2012, 5, 3, h, 0, 0});
    scanAndSelectAll();

    // A folder that is not there is not made by the run.
    for (bool batch : {false, true}) {
        port.popups.clear();
        const RunResult result = run(batch, {}, root / "absent");
        EXPECT_EQ(result.status, RunStatus::OutputError);
        EXPECT_TRUE(result.outputFiles.empty());
        EXPECT_EQ(port.popups,
                  (std::vector<FakeUiPort::Popup>{
                      {"Output Folder Error", batch ? "Output Batch File Open Error" : "Output File Open Error"}}));
        EXPECT_FALSE(std::filesystem::exists(root / "absent"));
    }

    // Taken away after the first file was written.
    port.popups.clear();
    port.beforeFile = [&](std::size_t index) {
        if (index == 1) std::filesystem::rename(out, root / "moved");
    };
    const RunResult result = run(false, {.vinText = "", .naming = 0, .jobs = 1});

    EXPECT_EQ(result.status, RunStatus::OutputError);
    EXPECT_EQ(result.outputFiles, std::vector<std::string>{"2012-05-03 10-00-00.csv"});
    EXPECT_EQ(port.popups, (std::vector<FakeUiPort::Popup>{{"Output Folder Error", "Output File Open Error"}}));
    EXPECT_EQ(port.messages, "2012-05-03 10-00-00.csv\nOutput file 2012-05-03 11-00-00.csv could not be opened.\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    const auto moved = folderContents(root / "moved");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(csvLines(moved.at("2012-05-03 10-00-00.csv")).size(), 5u);
}

TEST_F(ConversionRunTest, ReadOnlyOutputFolderIsAnOpenError) {
    addLog("00000001.DRV", SampleLog().ofModel(0), {});
    scanAndSelectAll();
    std::optional<testing::ScratchMount> readOnly;
    if (testing::permissionBitsBind()) {
        using std::filesystem::perms;
        std::filesystem::permissions(out, perms::owner_read | perms::owner_exec | perms::group_read |
                                              perms::group_exec | perms::others_read | perms::others_exec);
    } else {
        readOnly.emplace(out, 16 * 4096, true);
        if (!readOnly->mounted())
            GTEST_SKIP() << "root writes into a folder whatever its permission bits, and " << readOnly->whyNot();
    }
    for (bool batch : {false, true}) {
        port.popups.clear();
        const RunResult result = run(batch);
        EXPECT_EQ(result.status, RunStatus::OutputError);
        EXPECT_EQ(port.popups,
                  (std::vector<FakeUiPort::Popup>{
                      {"Output Folder Error", batch ? "Output Batch File Open Error" : "Output File Open Error"}}));
        EXPECT_TRUE(std::filesystem::is_empty(out));
    }
    if (!readOnly)
        std::filesystem::permissions(out, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

// The other formats fail as the CSV does: a folder that is not there, and
// a disk that fills up, give the CSV's messages and pop-ups under their own
// names, and nothing is left in the folder, scratch files of the workbook
// included.
class OtherFormatTest : public ConversionRunTest, public ::testing::WithParamInterface<OutputFormat> {};

TEST_P(OtherFormatTest, FailuresAreReportedAsForTheCsvAndLeaveNothing) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withRows(3000), {2012, 5, 3, 10, 0, 0});
    scanAndSelectAll();
    const std::string extension = GetParam() == OutputFormat::Xlsx ? ".xlsx" : ".csv";
    const ConversionOptions options{.vinText = "", .naming = 0, .format = GetParam()};

    for (bool batch : {false, true}) {
        port.popups.clear();
        const RunResult result = run(batch, options, root / "absent");
        EXPECT_EQ(result.status, RunStatus::OutputError);
        EXPECT_EQ(port.popups,
                  (std::vector<FakeUiPort::Popup>{
                      {"Output Folder Error", batch ? "Output Batch File Open Error" : "Output File Open Error"}}));
        EXPECT_EQ(port.messages, "Output file " + std::string(batch ? "VIN BATCH" : "2012-05-03 10-00-00") + extension +
                                     " could not be opened.\n");
    }

    testing::ScratchMount disk(out, 16 * 4096, false);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    for (bool batch : {false, true}) {
        port.popups.clear();
        const RunResult result = run(batch, options);
        const std::string name = (batch ? "VIN BATCH" : "2012-05-03 10-00-00") + extension;
        EXPECT_EQ(result.status, RunStatus::OutputError);
        EXPECT_TRUE(result.outputFiles.empty());
        EXPECT_EQ(port.popups, (std::vector<FakeUiPort::Popup>{{"Output Folder Error", "Output File Write Error"}}));
        EXPECT_NE(
            port.messages.find("Output file " + name + " could not be written completely; nothing of it was kept.\n"),
            std::string::npos)
            << port.messages;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << folderContents(out).begin()->first;
    }
}

// Single and batch: the CSV's names with the format's extension, and the
// rows of every log.
TEST_P(OtherFormatTest, NamesFollowTheCsvs) {
    addLog("00000001.DRV", SampleLog().ofModel(0), {2012, 5, 3, 10, 0, 0});
    addLog("00000002.DRV", SampleLog().ofModel(0), {2012, 5, 3, 10, 0, 0});
    scanAndSelectAll();
    const std::string extension = GetParam() == OutputFormat::Xlsx ? ".xlsx" : ".csv";
    const ConversionOptions options{.vinText = "", .naming = 0, .format = GetParam()};
    EXPECT_EQ(run(false, options).outputFiles,
              (std::vector<std::string>{"2012-05-03 10-00-00" + extension, "2012-05-03 10-00-00 (2)" + extension}));
    EXPECT_EQ(run(true, options).outputFiles, std::vector<std::string>{"VIN BATCH" + extension});
    EXPECT_EQ(folderContents(out).size(), 3u);
}

// A disk that fills up, staged without mounting anything: in every format,
// one file and a batch, by one writer and by writers sharing the file, the
// room running out at several points. The run says so as for any output
// that cannot be written, and nothing is left in the folder: no file under
// its name, no temporary file.
class FillingDiskTest : public ConversionRunTest, public ::testing::WithParamInterface<OutputFormat> {};

TEST_P(FillingDiskTest, AnOutputCutShortIsReportedAndLeavesNothing) {
    addLog("00000001.DRV", SampleLog().ofModel(2).withModulesUpTo(7).withRows(3000), {2012, 5, 3, 10, 0, 0});
    scanAndSelectAll();
    const std::string extension = GetParam() == OutputFormat::Xlsx ? ".xlsx" : ".csv";
    for (bool batch : {false, true}) {
        const std::string name = (batch ? "VIN BATCH" : "2012-05-03 10-00-00") + extension;
        for (unsigned jobs : {1u, 3u}) {
            const ConversionOptions roomy{.vinText = "", .naming = 0, .format = GetParam(), .jobs = jobs};
            TempFolder wholeFolder;
            ASSERT_EQ(run(batch, roomy, wholeFolder.path()).status, RunStatus::Completed);
            const std::string whole = readFile(wholeFolder / name);
            for (const std::uint64_t room : {std::uint64_t{0}, std::uint64_t{100}, std::uint64_t{whole.size() / 2},
                                             std::uint64_t{whole.size() - 1}, std::uint64_t{whole.size()}}) {
                SCOPED_TRACE(name + ", " + std::to_string(jobs) + " job(s), room " + std::to_string(room));
                const testing::FillingDisk disk(room);
                ConversionOptions options = roomy;
                options.makeOutputFile = disk.files();
                TempFolder folder;
                port = FakeUiPort{};
                const RunResult result = run(batch, options, folder.path());
                const auto files = folderContents(folder.path());
                if (room == whole.size()) {
                    EXPECT_EQ(result.status, RunStatus::Completed);
                    EXPECT_EQ(files, (std::map<std::string, std::string>{{name, whole}}));
                    continue;
                }
                EXPECT_EQ(result.status, RunStatus::OutputError);
                EXPECT_TRUE(result.outputFiles.empty());
                ASSERT_EQ(result.files.size(), 1u);
                EXPECT_EQ(result.files[0].output, OutputResult::NotWritten);
                EXPECT_EQ(port.popups,
                          (std::vector<FakeUiPort::Popup>{{"Output Folder Error", "Output File Write Error"}}));
                EXPECT_EQ(port.messages, (batch ? "" : name + "\n") + "Output file " + name +
                                             " could not be written completely; nothing of it was kept.\n");
                EXPECT_TRUE(files.empty()) << files.begin()->first;
            }
        }
    }
}

// Several logs, one file each: those written before the disk ran full are
// whole under their names; the one it ran full in is reported and gone;
// the later ones are not begun. At once, any of the files under way may
// be the one to meet it.
TEST_P(FillingDiskTest, TheFilesBeforeTheDiskRanFullAreKeptWhole) {
    for (int h = 10; h < 14; ++h)
        addLog("0000000" + std::to_string(h - 10) + ".DRV", SampleLog().ofModel(h % 3).withRows(h == 12 ? 2000 : 20),
               {2012, 5, 3, h, 0, 0});
    scanAndSelectAll();
    const std::string extension = GetParam() == OutputFormat::Xlsx ? ".xlsx" : ".csv";
    const auto nameOf = [&](int h) { return "2012-05-03 " + std::to_string(h) + "-00-00" + extension; };
    TempFolder wholeFolder;
    ASSERT_EQ(run(false, {.vinText = "", .naming = 0, .format = GetParam()}, wholeFolder.path()).status,
              RunStatus::Completed);
    const auto whole = folderContents(wholeFolder.path());
    const std::uint64_t firstTwo = whole.at(nameOf(10)).size() + whole.at(nameOf(11)).size();
    for (unsigned jobs : {1u, 3u}) {
        for (const std::uint64_t room : {firstTwo, firstTwo + 1, firstTwo + whole.at(nameOf(12)).size() / 2}) {
            SCOPED_TRACE(std::to_string(jobs) + " job(s), room " + std::to_string(room));
            const testing::FillingDisk disk(room);
            TempFolder folder;
            port = FakeUiPort{};
            const RunResult result = run(
                false, {.vinText = "", .naming = 0, .format = GetParam(), .jobs = jobs, .makeOutputFile = disk.files()},
                folder.path());
            EXPECT_EQ(result.status, RunStatus::OutputError);
            EXPECT_EQ(port.popups,
                      (std::vector<FakeUiPort::Popup>{{"Output Folder Error", "Output File Write Error"}}));
            const auto files = folderContents(folder.path());
            for (const std::string& name : result.outputFiles) EXPECT_EQ(files.at(name), whole.at(name)) << name;
            EXPECT_EQ(files.size(), result.outputFiles.size());
            ASSERT_LT(result.outputFiles.size(), whole.size());
            const std::string cut = nameOf(10 + static_cast<int>(result.outputFiles.size()));
            EXPECT_NE(port.messages.find("Output file " + cut +
                                         " could not be written completely; nothing of it was kept.\n"),
                      std::string::npos)
                << port.messages;
            if (jobs == 1) {
                EXPECT_EQ(result.outputFiles, (std::vector<std::string>{nameOf(10), nameOf(11)}));
            }
        }
    }
}

// A build without .xlsx checks csv-eu alone.
#ifndef STROVIK_NO_XLSX
#define STROVIK_OTHER_FORMATS OutputFormat::CsvEu, OutputFormat::Xlsx
#else
#define STROVIK_OTHER_FORMATS OutputFormat::CsvEu
#endif
INSTANTIATE_TEST_SUITE_P(Formats, OtherFormatTest, ::testing::Values(STROVIK_OTHER_FORMATS),
                         [](const auto& info) { return info.param == OutputFormat::Xlsx ? "Xlsx" : "CsvEu"; });
INSTANTIATE_TEST_SUITE_P(Formats, FillingDiskTest, ::testing::Values(OutputFormat::Csv, STROVIK_OTHER_FORMATS),
                         [](const auto& info) {
                             return info.param == OutputFormat::Xlsx    ? "Xlsx"
                                    : info.param == OutputFormat::CsvEu ? "CsvEu"
                                                                        : "Csv";
                         });

// VINs, typed or read from a log, that would take a file name out of the
// output folder or break the CSV: the files stay in the folder, their names
// have the unsafe characters replaced, and every row keeps its columns.
TEST_F(ConversionRunTest, HostileVinsStayInsideTheFolderAndKeepTheCsvWellFormed) {
    struct Case {
        std::string vin;   // 17 characters: also the log's own VIN
        std::string safe;  // as it shows in file names
    };
    const std::vector<Case> cases{
        {"../../../../tmp/x", ".._.._.._.._tmp_x"},
        {"..\\..\\C:\\x*?<>|\"y", ".._.._C__x______y"},
        {"a,b\"c\r\nd\te\x01"
         "f\x7Fgh,i",
         "a,b_c__d_e_f_gh,i"},
        {"..", ".."},  // a typed one; no log holds a VIN this short
        {"\xC3\x84\xC3\x96/..", "\xC3\x84\xC3\x96_.."},
        {"\xFF\xFE"
         "ABCDEFGHIJKLMNO",
         "\xFF\xFE"
         "ABCDEFGHIJKLMNO"},  // bytes that are no UTF-8
    };
    const std::filesystem::path outputs = root / "outputs";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        std::filesystem::remove_all(logs);
        std::filesystem::create_directories(logs);
        addLog("00000001.DRV", SampleLog().ofModel(2).withVin(c.vin.substr(0, 17)), {2012, 5, 3, 10, 0, 0});
        addLog("00000002.CHG", SampleLog().ofModel(2).charge(), {2012, 5, 3, 11, 0, 0});
        scanAndSelectAll();
        const std::filesystem::path folder = outputs / std::to_string(i);
        std::filesystem::create_directories(folder);

        // Naming 1 puts the VIN first, where "../" would count.
        const RunResult single = run(false, {.vinText = c.vin, .naming = 1, .jobs = 1}, folder);
        const RunResult batch = run(true, {.vinText = c.vin, .naming = 0, .jobs = 1}, folder);

        EXPECT_EQ(single.outputFiles, (std::vector<std::string>{c.safe + " D 2012-05-03 10-00-00.csv",
                                                                c.safe + " C 2012-05-03 11-00-00.csv"}));
        if (c.safe != c.vin) {
            EXPECT_FALSE(std::filesystem::exists((folder / (c.vin + " D 2012-05-03 10-00-00.csv")).lexically_normal()));
        }
        EXPECT_EQ(batch.outputFiles, std::vector<std::string>{"VIN" + c.safe + " BATCH.csv"});
        const auto files = folderContents(folder);
        ASSERT_EQ(files.size(), 3u);
        for (const auto& [name, text] : files) {
            const testing::CsvTable table = testing::readCsv(text);
            ASSERT_EQ(table.error, "") << name;
            ASSERT_EQ(table.rows.size(), name.ends_with("BATCH.csv") ? 9u : 5u) << name;
            for (std::size_t r = 1; r < table.rows.size(); ++r) {
                EXPECT_EQ(table.rows[r].size(), table.rows[0].size()) << name << " row " << r;
                EXPECT_EQ(table.rows[r][0], c.vin) << name << " row " << r;
            }
        }
    }
    // Nothing landed beside the output folders, nor anywhere above them.
    std::vector<std::string> besideOutputs;
    for (const auto& entry : std::filesystem::directory_iterator(root.path()))
        besideOutputs.push_back(entry.path().filename().string());
    std::sort(besideOutputs.begin(), besideOutputs.end());
    EXPECT_EQ(besideOutputs, (std::vector<std::string>{"logs", "out", "outputs"}));
    EXPECT_EQ(folderContents(outputs).size(), cases.size());
}

}  // namespace
}  // namespace strovik
