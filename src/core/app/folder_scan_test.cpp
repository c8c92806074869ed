/*
 * Runs the folder command on real files in temporary folders, with a FakeUiPort in place of the
 * front end. A typical case writes sample logs, pins their modification times, scans, and then
 * checks the catalogue in AppState and what the port recorded. The times matter because they
 * decide both the listing order and which log hands its model to the next. State and port carry
 * over between scans within a case, which the rescan cases rely on. The last cases check labels,
 * time zones and the name filter without a folder.
 */
#include "core/app/folder_scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/text/messages.hpp"
#include "core/platform/path_text.hpp"
#include "core/app/selection.hpp"
#include "testing/fake_ui_port.hpp"
#include "testing/file_times.hpp"
#include "testing/sample_logs.hpp"
#include "testing/odd_files.hpp"
#include "testing/temp_folder.hpp"

namespace strovik {
namespace {

using testing::FakeUiPort;
using testing::LocalDateTime;
using testing::SampleLog;
using testing::TempFolder;

// Binary mode keeps the bytes as given, without line-end translation on Windows. The stream closes
// on return, so a modification time set afterwards is not disturbed by a late flush. An empty
// string makes an empty file.
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A sample log padded with bytes the scan never reaches, to a given size.
void writeLogOfSize(const std::filesystem::path& path, const SampleLog& log, std::size_t size) {
    std::string bytes = testing::sampleLogBytes(log);
    // A plain resize would shorten a longer sample and cut its records, so a size below the
    // sample's own stops the test instead of giving a damaged log.
    if (bytes.size() > size) throw std::logic_error("sample log larger than the size asked for");
    bytes.resize(size, 'x');
    writeBytes(path, bytes);
}

std::vector<std::string> fileNames(const AppState& state) {
    std::vector<std::string> names;
    for (const LogFileEntry& e : state.fileNameList) names.push_back(e.fileName);
    return names;
}

class FolderScanTest : public ::testing::Test {
protected:
    // Names are UTF-8, as the scan reports them.
    void write(const std::string& name, const SampleLog& log, const LocalDateTime& when) {
        // The time is set after the write, which would otherwise stamp the file with the current
        // time. Both steps go through pathFromText because a path built straight from a
        // std::string is read in the system's narrow encoding, which need not be UTF-8 on Windows.
        testing::writeSampleLog(folder / pathFromText(name), log);
        testing::setModificationTime(folder / pathFromText(name), when);
    }
    std::size_t sizeOf(const std::string& name) { return std::filesystem::file_size(folder / pathFromText(name)); }

    TempFolder folder;
    AppState state;
    FakeUiPort port;
};

TEST_F(FolderScanTest, ListsLogFilesByNameFilterWithKindModulesAndLabel) {
    write("00000012.DRV", SampleLog().ofModel(2), {2012, 5, 3, 14, 22, 10});
    write("00000013.log", SampleLog().ofModel(1).charge(), {2012, 5, 3, 15, 0, 0});  // lower case on disk
    write("A.LOGBOOK.XY", SampleLog().ofModel(0), {2012, 5, 3, 16, 0, 0});
    write("0000012.DRV", SampleLog(), {});    // 11 characters
    write("00000012.TXT", SampleLog(), {});   // no log extension
    write("000000123.DRV", SampleLog(), {});  // 13 characters
    std::filesystem::create_directory(folder / "00000014.DRV");

    ASSERT_EQ(scanLogFolder(state, folder.path(), port), ScanOutcome::Scanned);

    ASSERT_EQ(fileNames(state), (std::vector<std::string>{"00000012.DRV", "00000013.LOG", "A.LOGBOOK.XY"}));
    const auto& list = state.fileNameList;
    EXPECT_EQ(list[0].label(), "DRV  2012-05-03 14:22:10   " + std::to_string(sizeOf("00000012.DRV")) + " bytes");
    EXPECT_EQ(list[1].label(), "CHG  2012-05-03 15:00:00   " + std::to_string(sizeOf("00000013.log")) + " bytes");
    EXPECT_EQ(list[2].label().substr(0, 24), "DRV  2012-05-03 16:00:00");
    EXPECT_EQ(list[1].kind, LogKind::Charge);
    EXPECT_EQ(list[1].modified, (ModifiedTime{2012, 5, 3, 15, 0, 0}));
    EXPECT_EQ(list[1].sizeBytes, sizeOf("00000013.log"));
    // The lower-case file was opened under its own name: it was read to its
    // deciding record, which gave its kind and model.
    EXPECT_EQ(list[1].diskName, std::filesystem::path("00000013.log"));
    EXPECT_EQ(list[0].moduleColumns, 7);
    EXPECT_EQ(list[1].moduleColumns, 2);
    EXPECT_EQ(list[2].moduleColumns, 0);
    for (const auto& e : list) EXPECT_FALSE(e.checked);
    EXPECT_EQ(state.highestModuleNumberReported, 7);
    EXPECT_EQ(state.exportFilePathName, folder.path());
    EXPECT_EQ(port.messages, "");
    EXPECT_EQ(fileCountText(state), "3 File(s)");
}

// Names that end in a log extension in either case but miss the 12 characters go to
// namesNotLogNames with their case kept. notes.txt and x.DRV.bak do not end that way and
// folder.DRV is no file, so these three are passed over. Byte order puts 000000123.Log before
// 0000012.CHG, since their sixth characters are 0 and 1.
TEST_F(FolderScanTest, NamesEndingLikeLogsButOfAnotherLengthAreKeptApartInByteOrder) {
    write("00000012.DRV", SampleLog(), {});
    for (const char* name : {"ride 1.DRV", "normal.drv", "0000012.CHG", "000000123.Log", "notes.txt", "x.DRV.bak"})
        writeBytes(folder / name, "not read");
    std::filesystem::create_directory(folder / "folder.DRV");

    ASSERT_EQ(scanLogFolder(state, folder.path(), port), ScanOutcome::Scanned);

    EXPECT_EQ(fileNames(state), std::vector<std::string>{"00000012.DRV"});
    EXPECT_EQ(state.namesNotLogNames,
              (std::vector<std::string>{"000000123.Log", "0000012.CHG", "normal.drv", "ride 1.DRV"}));
    EXPECT_EQ(port.messages, "") << "the front end says it, once per scan";
    // The folder with a log-like name is empty, so the second scan succeeds with nothing to list,
    // and the four names from the first must be gone.
    ASSERT_EQ(scanLogFolder(state, (folder / "folder.DRV"), port), ScanOutcome::Scanned);
    EXPECT_TRUE(state.namesNotLogNames.empty()) << "a rescan forgets the folder before";
}

TEST(NamesNotLogNames, CountsAllNamesFiveAndSaysTheRule) {
    const std::string rule =
        " ending in .LOG, .DRV or .CHG not listed: a log's name has exactly 12 characters, as 00000012.DRV has: ";
    EXPECT_EQ(lines::namesNotLogNames({"ride 1.DRV"}), "1 file" + rule + "ride 1.DRV\n");
    EXPECT_EQ(lines::namesNotLogNames({"a.LOG", "b.LOG", "c.LOG", "d.LOG", "e.LOG"}),
              "5 files" + rule + "a.LOG, b.LOG, c.LOG, d.LOG, e.LOG\n");
    EXPECT_EQ(lines::namesNotLogNames({"a.LOG", "b.LOG", "c.LOG", "d.LOG", "e.LOG", "f.LOG", "g.LOG"}),
              "7 files" + rule + "a.LOG, b.LOG, c.LOG, d.LOG, e.LOG and 2 more\n");
}

TEST_F(FolderScanTest, NamesDifferingOnlyInCaseAreTwoLogsEachUnderItsOwnDiskName) {
    write("abcdefgh.DRV", SampleLog().withRows(1), {2012, 5, 3, 14, 0, 0});
    write("abcdefgh.drv", SampleLog().withRows(5), {2012, 5, 3, 15, 0, 0});
    // The row counts differ so that the two files differ in size. Where names ignore case, the
    // second write replaces the first and both lookups give one size, which is how the test knows
    // to skip. Elsewhere both names upper-case to ABCDEFGH.DRV, and diskName tells the entries
    // apart.
    if (std::filesystem::file_size(folder / "abcdefgh.DRV") == std::filesystem::file_size(folder / "abcdefgh.drv"))
        GTEST_SKIP() << "this file system does not tell the names apart";

    ASSERT_EQ(scanLogFolder(state, folder.path(), port), ScanOutcome::Scanned);

    ASSERT_EQ(state.fileNameList.size(), 2u);
    EXPECT_EQ(state.fileNameList[0].diskName, std::filesystem::path("abcdefgh.DRV"));
    EXPECT_EQ(state.fileNameList[1].diskName, std::filesystem::path("abcdefgh.drv"));
    EXPECT_EQ(state.fileNameList[0].sizeBytes, sizeOf("abcdefgh.DRV"));
    EXPECT_EQ(state.fileNameList[1].sizeBytes, sizeOf("abcdefgh.drv"));
}

// An empty file counts as one that could not be opened: it gets a message and no entry. A file
// that breaks off partway also gets a message but stays in the catalogue.
TEST_F(FolderScanTest, EmptyAndDamagedFilesGiveTheirMessages) {
    writeBytes(folder / "00000001.CHG", "");
    write("00000002.DRV", SampleLog().ofModel(2), {});
    // Cut inside its battery record, before the deciding record.
    std::string cut = testing::sampleLogBytes(SampleLog().ofModel(2).withRows(0));
    cut.resize(cut.size() - 20);
    writeBytes(folder / "00000003.DRV", cut);

    scanLogFolder(state, folder.path(), port);

    EXPECT_EQ(port.messages, "Error opening file 00000001.CHG\nFile 00000003.DRV corrupted, truncated.\n");
    EXPECT_EQ(fileNames(state), (std::vector<std::string>{"00000002.DRV", "00000003.DRV"}));
    // Kept for the commands that must not call such a scan complete; a new
    // scan starts afresh.
    EXPECT_EQ(state.logsNotOpened, std::vector<std::string>{"00000001.CHG"});
    EXPECT_EQ(state.logsDamagedAtScan, 1u);
    std::filesystem::remove(folder / "00000001.CHG");
    std::filesystem::remove(folder / "00000003.DRV");
    scanLogFolder(state, folder.path(), port);
    EXPECT_TRUE(state.logsNotOpened.empty());
    EXPECT_EQ(state.logsDamagedAtScan, 0u);
}

// Neither file reaches a record that settles its kind, so both come out as charge logs, whatever
// their .DRV names say. Module columns still come from the capabilities read earlier: 2 for the
// cut model 1 log, 7 for the other. Running out after whole records is no damage, so just the
// first file gets a message.
TEST_F(FolderScanTest, ScanWithoutDecidingRecordJudgesByWhatItRead) {
    testing::LogBuilder driveThenCut;
    driveThenCut.raw(testing::sampleLogBytes(SampleLog().ofModel(1).withRows(0)));
    // sampleLogBytes ends with the battery record of a drive log; cut the
    // last byte of it so that damage comes before any deciding record.
    driveThenCut.truncate(1);
    driveThenCut.writeTo(folder / "00000001.DRV");
    testing::setModificationTime(folder / "00000001.DRV", {2012, 1, 1, 1, 0, 0});

    // Only drive-controller records after the preamble: a clean end.
    testing::LogBuilder onlyDmc;
    onlyDmc.capabilities(0x20, 0, 0x07).firmware(2).record('D', testing::Payload(13));
    onlyDmc.writeTo(folder / "00000002.DRV");
    testing::setModificationTime(folder / "00000002.DRV", {2012, 1, 1, 2, 0, 0});

    scanLogFolder(state, folder.path(), port);

    ASSERT_EQ(state.fileNameList.size(), 2u);
    // The first: the battery record before the damage is still zero (it
    // was the one cut), so the kind is that of a zeroed record.
    EXPECT_EQ(state.fileNameList[0].label().substr(0, 5), "CHG  ");
    EXPECT_EQ(state.fileNameList[0].moduleColumns, 2);
    EXPECT_EQ(state.fileNameList[1].label().substr(0, 5), "CHG  ");
    EXPECT_EQ(state.fileNameList[1].moduleColumns, 7);
    EXPECT_EQ(port.messages, "File 00000001.DRV corrupted, truncated.\n");
}

// Counterpart to the cut battery record: here the record is whole and the damage follows it, so
// the kind already read stands and the log is listed as a drive log along with its message.
TEST_F(FolderScanTest, DamageAfterADriveBatteryRecordStillGivesADriveLog) {
    testing::LogBuilder log;
    log.raw(testing::sampleLogBytes(SampleLog().ofModel(1).withRows(0)));
    log.raw("<garbage");
    log.writeTo(folder / "00000001.DRV");

    scanLogFolder(state, folder.path(), port);

    ASSERT_EQ(state.fileNameList.size(), 1u);
    EXPECT_EQ(state.fileNameList[0].label().substr(0, 5), "DRV  ");
    EXPECT_EQ(port.messages, "File 00000001.DRV corrupted, truncated.\n");
}

// Whatever a folder holds under log names, the scan neither stops nor
// hangs: what is no plain file is passed over, what cannot be read or is
// not a log says so in its line, and names beyond ASCII keep their letters.
TEST_F(FolderScanTest, HostileFolderEntriesArePassedOverOrReported) {
    std::filesystem::create_directory(folder / "00000001.LOG");
    write("target.bin", SampleLog().ofModel(1), {2012, 5, 3, 10, 0, 0});
    // A link to nothing, one to a folder and one to a plain file. The last is made last, so
    // `links` also tells whether 00000004.LOG exists; if an earlier step fails, what was made so
    // far is of the kind the scan passes over.
    const bool links = testing::makeSymlink(folder / "absent.bin", folder / "00000002.LOG") &&
                       testing::makeDirectorySymlink(folder / "00000001.LOG", folder / "00000003.LOG") &&
                       testing::makeSymlink(folder / "target.bin", folder / "00000004.LOG");
    const bool pipe = testing::makeFifo(folder / "00000005.LOG");
    {
        // The fixed seed gives the same 5000 bytes on each run, so the expected message cannot
        // change between runs.
        std::mt19937 random(7);
        std::string noise(5000, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        writeBytes(folder / "00000006.LOG", noise);
        testing::setModificationTime(folder / "00000006.LOG", {2012, 5, 3, 11, 0, 0});
    }
    writeBytes(folder / "00000007.LOG", "");
    // Twelve characters, fourteen bytes; and the lower-case ones stay so.
    write(
        "\xC3\x84\xC3\x96"
        "000008.log",
        SampleLog().ofModel(2), {2012, 5, 3, 12, 0, 0});
    // The literals are split because a hex escape takes in each hex digit after it: unsplit, the
    // zeros and the 9 would join the B6 in one escape too large for a char.
    write(
        "\xC3\xA4\xC3\xB6"
        "000009.Drv",
        SampleLog().ofModel(0).charge(), {2012, 5, 3, 13, 0, 0});
    write(
        "\xC3\xA4\xC3\xB6"
        "0000010.DRV",
        SampleLog(), {});  // thirteen characters

    ASSERT_EQ(scanLogFolder(state, folder.path(), port), ScanOutcome::Scanned);

    std::vector<std::string> expected;
    // Order of modification times, 10:00 to 13:00; the link sorts by its target's time.
    // Upper-casing changes ASCII letters only, so the lower-case umlauts stay while .log and .Drv
    // become .LOG and .DRV.
    if (links) expected.push_back("00000004.LOG");
    for (const char* name : {"00000006.LOG",
                             "\xC3\x84\xC3\x96"
                             "000008.LOG",
                             "\xC3\xA4\xC3\xB6"
                             "000009.DRV"})
        expected.push_back(name);
    ASSERT_EQ(fileNames(state), expected);
    EXPECT_EQ(port.messages, "File 00000006.LOG corrupted, truncated.\nError opening file 00000007.LOG\n");
    const auto& list = state.fileNameList;
    // A link is listed with what it leads to.
    if (links) {
        EXPECT_EQ(list[0].label(), "DRV  2012-05-03 10:00:00   " + std::to_string(sizeOf("target.bin")) + " bytes");
    }
    const std::size_t utf8 = links ? 2 : 1;
    EXPECT_EQ(list[utf8].label().substr(0, 24), "DRV  2012-05-03 12:00:00");
    EXPECT_EQ(list[utf8].diskName, pathFromText("\xC3\x84\xC3\x96"
                                                "000008.log"));
    EXPECT_EQ(list[utf8].moduleColumns, 7);
    EXPECT_EQ(list[utf8 + 1].label().substr(0, 24), "CHG  2012-05-03 13:00:00");
    if (!links || !pipe) GTEST_SKIP() << "no symbolic links or named pipes here; the rest was checked";
}

TEST_F(FolderScanTest, LogsBeyondFourGigabytesKeepTheirWholeSize) {
    write("00000001.DRV", SampleLog().ofModel(0), {2012, 5, 3, 10, 0, 0});
    // Sparse: the tail reads as zeros and takes no room on disk. The scan
    // has decided long before it.
    const std::uintmax_t size = (std::uintmax_t{5} << 30) + 123;
    // 5 GiB is 5 x 1,073,741,824 = 5,368,709,120 bytes, and 123 more make the 5368709243 expected
    // in the label. A size cut to 32 bits would show 1073741947 instead.
    try {
        std::filesystem::resize_file(folder / "00000001.DRV", size);
    } catch (const std::filesystem::filesystem_error& e) {
        GTEST_SKIP() << "cannot make a sparse file of 5 GiB here: " << e.what();
    }
    // Resizing stamps the file anew, so the time given in the first write has to be set again.
    testing::setModificationTime(folder / "00000001.DRV", {2012, 5, 3, 10, 0, 0});

    scanLogFolder(state, folder.path(), port);

    ASSERT_EQ(state.fileNameList.size(), 1u);
    EXPECT_EQ(state.fileNameList[0].label(), "DRV  2012-05-03 10:00:00   5368709243 bytes");
    EXPECT_EQ(port.messages, "");
    // The small-file threshold reads the same 64-bit size.
    selectAll(state);
    // The two thresholds enclose the size when taken in thousands of bytes: 5,368,709,000 is below
    // 5,368,709,243 and leaves the check mark, 5,368,710,000 is above it and clears the mark.
    clearSmallFiles(state, "5368709");
    EXPECT_TRUE(state.fileNameList[0].checked);
    clearSmallFiles(state, "5368710");
    EXPECT_FALSE(state.fileNameList[0].checked);
}

TEST_F(FolderScanTest, LogWithoutReadPermissionIsReportedAndLeftOut) {
    if (!testing::permissionBitsBind())
        GTEST_SKIP() << "root (or a system without them) reads whatever the permission bits say";
    write("00000001.DRV", SampleLog(), {});
    write("00000002.DRV", SampleLog(), {});
    std::filesystem::permissions(folder / "00000001.DRV", std::filesystem::perms::none);

    scanLogFolder(state, folder.path(), port);

    EXPECT_EQ(fileNames(state), std::vector<std::string>{"00000002.DRV"});
    EXPECT_EQ(port.messages, "Error opening file 00000001.DRV\n");
}

TEST_F(FolderScanTest, EqualDateTimesSortBySizeTextThenKeepScanOrder) {
    const LocalDateTime same{2013, 7, 1, 9, 30, 0};
    const SampleLog drive = SampleLog().ofModel(0).withRows(1);
    const SampleLog charge = SampleLog().ofModel(0).charge().withRows(1);
    // The kind takes no part in the sort: compared by whole labels, the CHG entry would lead the
    // DRV ones of the same second, yet it comes last. Sizes 999 and 1000 also make text order and
    // number order disagree.
    writeLogOfSize(folder / "C0000001.CHG", charge, 999);
    writeLogOfSize(folder / "D0000001.DRV", drive, 1000);
    writeLogOfSize(folder / "B0000002.DRV", drive, 1000);  // same label as D0000001, scanned first
    writeLogOfSize(folder / "Z0000001.CHG", charge, 2000);
    for (auto name : {"C0000001.CHG", "D0000001.DRV", "B0000002.DRV"})
        testing::setModificationTime(folder / name, same);
    testing::setModificationTime(folder / "Z0000001.CHG", {2013, 7, 1, 9, 29, 59});

    scanLogFolder(state, folder.path(), port);

    // Earlier time first; then the size texts compared as text, so that
    // "1000" sorts before "999"; equal labels in scan (name) order.
    EXPECT_EQ(fileNames(state),
              (std::vector<std::string>{"Z0000001.CHG", "B0000002.DRV", "D0000001.DRV", "C0000001.CHG"}));
}

// The vehicle model is handed on in the order the logs were recorded: by
// modification time to the second, then by upper-cased name; a log without
// a capabilities record takes the model of the log before it, the first one
// model 0. Every log here is read in step only with the model it expects.
TEST_F(FolderScanTest, ModelIsHandedOnInRecordedOrder) {
    struct File {
        std::string name;
        SampleLog log;
        LocalDateTime when;
        int fraction = 0;  // milliseconds past the second
        int model = 0;     // the model the scan must give it
    };
    const LocalDateTime same{2012, 1, 1, 5, 0, 0};
    struct Case {
        std::string what;
        std::vector<File> files;
    };
    // In the second case the sizes are far apart to show that the catalogue's size order plays no
    // part in handing on the model. In the third, 900 ms would place 00000001.DRV after
    // 00000002.DRV and give it model 2 if fractions counted; by name it comes first and takes
    // model 0.
    const std::vector<Case> cases{
        {"by time, against the name order",
         {{"D0000001.LOG", SampleLog().ofModel(2), {2012, 1, 1, 1, 0, 0}, 0, 2},
          {"C0000001.LOG", SampleLog().ofModel(2).withoutCapabilities(), {2012, 1, 1, 2, 0, 0}, 0, 2},
          {"B0000001.LOG", SampleLog().ofModel(1), {2012, 1, 1, 3, 0, 0}, 0, 1},
          {"A0000001.LOG", SampleLog().ofModel(1).withoutCapabilities(), {2012, 1, 1, 4, 0, 0}, 0, 1}}},
        {"equal times: by upper-cased name, whatever the sizes",
         {{"00000001.CHG", SampleLog().ofModel(2).charge(), same, 0, 2},
          {"00000002.drv", SampleLog().ofModel(2).withoutCapabilities().withRows(900), same, 0, 2},
          {"00000003.DRV", SampleLog().ofModel(1).withRows(40), same, 0, 1},
          {"00000004.DRV", SampleLog().ofModel(1).withoutCapabilities(), same, 0, 1}}},
        {"a fraction of a second does not count",
         {{"00000001.DRV", SampleLog().ofModel(0).withoutCapabilities(), same, 900, 0},
          {"00000002.DRV", SampleLog().ofModel(2), same, 100, 2}}},
        {"first logs without the record: model 0",
         {{"00000001.DRV", SampleLog().ofModel(0).withoutCapabilities(), {2012, 1, 1, 1, 0, 0}, 0, 0},
          {"00000002.CHG", SampleLog().ofModel(0).charge().withoutCapabilities(), {2012, 1, 1, 2, 0, 0}, 0, 0},
          {"00000003.DRV", SampleLog().ofModel(1), {2012, 1, 1, 3, 0, 0}, 0, 1},
          {"00000004.DRV", SampleLog().ofModel(1).withoutCapabilities(), {2012, 1, 1, 4, 0, 0}, 0, 1}}},
    };
    const std::uint8_t columnsOfModel[] = {0, 2, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder logs;
        for (const File& f : c.files) {
            testing::writeSampleLog(logs / f.name, f.log);
            // The time is set directly because LocalDateTime, as used in these tests, goes down to
            // whole seconds and the third case needs milliseconds.
            std::filesystem::last_write_time(
                logs / f.name, testing::fileTimeFromLocal(f.when) + std::chrono::milliseconds(f.fraction));
        }
        AppState scanned;
        // What an earlier scan met must not reach this one.
        write("00000009.DRV", SampleLog().ofModel(2), {});
        // This scan leaves model 2 as the last one met, so a model kept across scans would show in
        // the cases that begin with a log lacking the record. The messages are cleared after it so
        // that the check below sees the second scan alone.
        scanLogFolder(scanned, folder.path(), port);
        port.messages.clear();

        scanLogFolder(scanned, logs.path(), port);

        EXPECT_EQ(port.messages, "");  // every log read in step
        ASSERT_EQ(scanned.fileNameList.size(), c.files.size());
        for (const File& f : c.files) {
            // Found by diskName, since 00000002.drv is listed as 00000002.DRV and the catalogue
            // order can differ from the order in the table.
            const auto entry = std::find_if(scanned.fileNameList.begin(), scanned.fileNameList.end(),
                                            [&](const LogFileEntry& e) { return e.diskName == f.name; });
            ASSERT_NE(entry, scanned.fileNameList.end()) << f.name;
            EXPECT_EQ(entry->logSelectedBike, f.model) << f.name;
            EXPECT_EQ(entry->moduleColumns, columnsOfModel[f.model]) << f.name;
            EXPECT_EQ(entry->kind, f.log.drive ? LogKind::Drive : LogKind::Charge) << f.name;
        }
    }
}

TEST_F(FolderScanTest, LogsLeftOutOrDamagedBeforeTheirRecordLeaveTheModelAsItWas) {
    // Empty (not listed), damaged inside the capabilities record (listed):
    // neither gives a model, so the last log takes the first one's.
    write("00000001.DRV", SampleLog().ofModel(1), {2012, 1, 1, 1, 0, 0});
    writeBytes(folder / "00000002.DRV", "");
    testing::setModificationTime(folder / "00000002.DRV", {2012, 1, 1, 2, 0, 0});
    // Fourteen bytes end inside the capabilities record, so the sample's model 2 is not taken up.
    // The entry itself gets model 1 from the log before it and hands the same on to 00000004.DRV.
    writeBytes(folder / "00000003.DRV", testing::sampleLogBytes(SampleLog().ofModel(2)).substr(0, 14));
    testing::setModificationTime(folder / "00000003.DRV", {2012, 1, 1, 3, 0, 0});
    write("00000004.DRV", SampleLog().ofModel(1).withoutCapabilities(), {2012, 1, 1, 4, 0, 0});

    scanLogFolder(state, folder.path(), port);

    ASSERT_EQ(fileNames(state), (std::vector<std::string>{"00000001.DRV", "00000003.DRV", "00000004.DRV"}));
    EXPECT_EQ(state.fileNameList[1].logSelectedBike, 1);
    EXPECT_EQ(state.fileNameList[2].logSelectedBike, 1);
    EXPECT_EQ(state.fileNameList[2].moduleColumns, 2);
    EXPECT_EQ(port.messages, "Error opening file 00000002.DRV\nFile 00000003.DRV corrupted, truncated.\n");
}

// Each scan replaces the catalogue, but highestModuleNumberReported keeps its maximum: the 7 from
// the model 2 folder stands although the model 1 folder gives just 2.
TEST_F(FolderScanTest, HighestModuleCountSurvivesARescan) {
    TempFolder model2;
    TempFolder model1;
    testing::writeSampleLog(model2 / "00000001.DRV", SampleLog().ofModel(2));
    testing::writeSampleLog(model1 / "00000001.DRV", SampleLog().ofModel(1));

    scanLogFolder(state, model2.path(), port);
    scanLogFolder(state, model1.path(), port);

    EXPECT_EQ(state.highestModuleNumberReported, 7);
    ASSERT_EQ(state.fileNameList.size(), 1u);
    EXPECT_EQ(state.fileNameList[0].moduleColumns, 2);
}

// Entries are rebuilt from scratch, so a check mark does not survive even for an unchanged file.
// Messages go the other way: the scan appends to what the port holds, and the same empty file is
// reported twice.
TEST_F(FolderScanTest, RescanDropsCheckMarksAndKeepsMessages) {
    write("00000001.DRV", SampleLog(), {});
    writeBytes(folder / "00000002.DRV", "");
    scanLogFolder(state, folder.path(), port);
    state.fileNameList[0].checked = true;
    scanLogFolder(state, folder.path(), port);
    EXPECT_FALSE(state.fileNameList[0].checked);
    EXPECT_EQ(port.messages, "Error opening file 00000002.DRV\nError opening file 00000002.DRV\n");
}

// The port hands out its answers in turn, first the folder and then a cancel. The cancel empties
// the list and the remembered folder but leaves the highest module count at 7.
TEST_F(FolderScanTest, ChooseAsksForAnExistingFolderAndCancelEmptiesTheCatalogue) {
    write("00000001.DRV", SampleLog().ofModel(2), {});
    port.folderAnswers = {folder.path(), std::nullopt};

    EXPECT_EQ(chooseAndScanFolder(state, port), ScanOutcome::Scanned);
    EXPECT_EQ(state.fileNameList.size(), 1u);

    EXPECT_EQ(chooseAndScanFolder(state, port), ScanOutcome::NoFolderChosen);
    EXPECT_TRUE(state.fileNameList.empty());
    EXPECT_TRUE(state.exportFilePathName.empty());
    EXPECT_EQ(fileCountText(state), "0 File(s)");
    EXPECT_EQ(state.highestModuleNumberReported, 7);

    const FakeUiPort::FolderRequest expected{"Select Log File Folder", false};
    EXPECT_EQ(port.folderRequests, (std::vector<FakeUiPort::FolderRequest>{expected, expected}));
}

TEST_F(FolderScanTest, EmptyPathFromThePopUpCountsAsCancel) {
    port.folderAnswers = {std::filesystem::path()};
    EXPECT_EQ(chooseAndScanFolder(state, port), ScanOutcome::NoFolderChosen);
}

TEST_F(FolderScanTest, MissingFolderIsReportedAndLeavesAnEmptyCatalogue) {
    // A placeholder entry, so that the empty list afterwards proves the failed walk cleared it.
    state.fileNameList.push_back({});
    EXPECT_EQ(scanLogFolder(state, folder / "absent", port), ScanOutcome::FolderUnreadable);
    EXPECT_TRUE(state.fileNameList.empty());
    EXPECT_NE(port.messages.find("Cannot read folder"), std::string::npos);
}

TEST_F(FolderScanTest, StopsAtTheFileLimitAndShowsThePopUpAlsoForExactlyThatMany) {
    const std::string log = testing::sampleLogBytes(SampleLog().ofModel(0).withRows(0));
    // Pads to eight digits for a 12-character name: 7 gives 00000007.LOG and 2048 gives
    // 00002048.LOG. The fixed width makes name order equal number order.
    auto nameOf = [](std::size_t i) {
        std::string digits = std::to_string(i);
        return std::string(8 - digits.size(), '0') + digits + ".LOG";
    };
    // The bound is inclusive, so one file more than the limit is made: 2049, numbered 0 to 2048.
    for (std::size_t i = 0; i <= kMaxLogFiles; ++i) writeBytes(folder / nameOf(i), log);

    scanLogFolder(state, folder.path(), port);
    ASSERT_EQ(state.fileNameList.size(), kMaxLogFiles);
    const FakeUiPort::Popup limit{"Max file limit", "Max number of files (2048) scanned.  The rest were ignored."};
    EXPECT_EQ(port.popups, std::vector<FakeUiPort::Popup>{limit});
    // The one left out is the last in scan order, and it is named.
    for (const auto& e : state.fileNameList) EXPECT_NE(e.fileName, nameOf(kMaxLogFiles));
    EXPECT_EQ(state.logsBeyondLimit, std::vector<std::string>{nameOf(kMaxLogFiles)});

    // Now exactly 2048 files remain. The pop-up comes all the same, as reaching the limit is
    // enough to trigger it, while logsBeyondLimit has to be empty because no file was left out.
    std::filesystem::remove(folder / nameOf(0));
    port.popups.clear();
    scanLogFolder(state, folder.path(), port);
    EXPECT_EQ(state.fileNameList.size(), kMaxLogFiles);
    EXPECT_EQ(port.popups, std::vector<FakeUiPort::Popup>{limit});
    EXPECT_TRUE(state.logsBeyondLimit.empty());
}

// 5000000000 cut to 32 bits would print 705032704. Of the values tried with logKindOf, 2 gives a
// drive log while 0 and 3 give a charge log.
TEST(MakeLogLabel, SizesBeyondFourGigabytesDoNotWrap) {
    const auto when = testing::fileTimeFromLocal({2012, 5, 3, 14, 22, 10});
    EXPECT_EQ(makeLogLabel(logKindOf(2), localModifiedTime(when), 5000000000u),
              "DRV  2012-05-03 14:22:10   5000000000 bytes");
    EXPECT_EQ(makeLogLabel(logKindOf(0), localModifiedTime(when), 9), "CHG  2012-05-03 14:22:10   9 bytes");
    EXPECT_EQ(makeLogLabel(logKindOf(3), localModifiedTime(when), 9).substr(0, 5), "CHG  ");
}

// Sets TZ for the life of the object and restores it afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // The old value is copied into a string before the change, because setting the variable
        // may invalidate the pointer from getenv. An unset TZ leaves old_ without a value, which
        // the destructor passes on as null.
        if (const char* old = std::getenv("TZ")) old_ = old;
        set(tz);
    }
    ~ScopedTimeZone() { set(old_ ? old_->c_str() : nullptr); }

private:
    static void set(const char* tz) {
#ifdef _WIN32
        // An empty value makes _putenv_s remove the variable. The C library holds its own zone
        // data, so it has to be told to read TZ again.
        _putenv_s("TZ", tz ? tz : "");
        _tzset();
#else
        if (tz) {
            setenv("TZ", tz, 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
#endif
    }
    std::optional<std::string> old_;
};

TEST(MakeLogLabel, ShowsLocalTimeOfTheTimeZoneSetting) {
    // 2012-05-03 11:22:10 UTC.
    const auto utc = std::chrono::sys_days{std::chrono::year{2012} / 5 / 3} + std::chrono::hours{11} +
                     std::chrono::minutes{22} + std::chrono::seconds{10};
    // Built from system time, so the instant does not depend on the zone in force; the two blocks
    // below show one file time under two settings.
    const auto when = testing::fileTimeFromSystem(utc);
    {
        ScopedTimeZone zone("UTC0");
        EXPECT_EQ(makeLogLabel(LogKind::Drive, localModifiedTime(when), 1).substr(5, 19), "2012-05-03 11:22:10");
    }
    {
        // POSIX zone strings count hours west of UTC as positive, hence the minus for the east:
        // 11:22:10 becomes 14:22:10.
        ScopedTimeZone zone("XYZ-3");  // three hours east of UTC
        EXPECT_EQ(makeLogLabel(LogKind::Drive, localModifiedTime(when), 1).substr(5, 19), "2012-05-03 14:22:10");
    }
}

TEST(IsLogFileName, TakesTwelveCharacterNamesHoldingALogExtensionAnywhere) {
    struct Case {
        const char* name;
        bool expected;
    };
    // The test is case-sensitive: 00000012.log fails, so a name has to be upper-cased before it is
    // tried. The euro sign case has 13 bytes but 11 characters (1 + 6 + 4), and two umlauts with
    // 0000012.LOG make 13 characters; both fail. One umlaut with 0000012.DRV is 12 characters in
    // 13 bytes and passes.
    for (const Case& c : {Case{"00000012.DRV", true}, Case{"00000012.LOG", true}, Case{"00000012.CHG", true},
                          Case{"A.LOGBOOK.XY", true}, Case{"0000012.DRV", false}, Case{"00000012.TXT", false},
                          Case{"00000012.log", false}, Case{"000000012.DRV", false},
                          // Characters, not bytes: two letters beyond ASCII count as two.
                          Case{"\xC3\x84\xC3\x96"
                               "000012.LOG",
                               true},
                          Case{"\xC3\x84"
                               "0000012.DRV",
                               true},
                          Case{"\xC3\x84\xC3\x96"
                               "0000012.LOG",
                               false},
                          Case{"\xE2\x82\xAC"
                               "000012.CHG",
                               false}})
        EXPECT_EQ(isLogFileName(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace strovik
