// The log session driving the CSV rows: what each of its three questions
// (the rows, the kind, the VIN) gives over damaged, odd and plain logs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/csv/csv_writer.hpp"
#include "core/log/log_reader.hpp"
#include "core/log/log_session.hpp"
#include "core/output/buffered_csv.hpp"
#include "core/output/output_buffer.hpp"
#include "testing/log_builder.hpp"
#include "testing/odd_files.hpp"
#include "testing/temp_folder.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace strovik {
namespace {

using testing::LogBuilder;
using testing::Payload;
using testing::RecordTime;

// With this bit an 'F' record is its 35-byte payload alone; without it a drive and a battery
// payload follow inside the same record.
constexpr std::uint8_t kSeparateFault = 0x20;
// With this bit a 'V' record is due between the capabilities and the firmware record; without it a
// 'V' there is damage.
constexpr std::uint8_t kVinRecord = 0x80;

// A 13-byte 'D' payload with a speed (0.1 mph) and an odometer.
Payload dmc(std::uint16_t speed, float odometer = 0.0f, std::uint8_t faultCode = 0) {
    // The speed takes bytes 0 and 1, high byte first, and the odometer bytes 9 to 12, the last of
    // the 13.
    return Payload(13).be16(0, speed).u8(7, faultCode).f32(9, odometer);
}
// A battery payload of the model's length with the given mode bits.
Payload bms(int model, std::uint8_t mode) { return Payload(model == 0 ? 184 : 144).u8(9, mode); }

// What is asked of a log: its rows (as CSV), its kind, or its own VIN.
enum class Question : std::uint8_t { Rows, Kind, Vin };
constexpr Question kQuestions[] = {Question::Rows, Question::Kind, Question::Vin};

// `source`: an open stream or a file's path. `vin`: the fallback VIN of the
// rows, or the VIN found.
template <typename Source>
LogStatus ask(LogState& state, Source&& source, Question question, CsvFile& csv, LogKindAnswer& kind,
              std::string& vin) {
    // Only Rows leaves the switch, so a row writer is made for that question alone.
    switch (question) {
        case Question::Vin:
            return readLogVin(state, source, vin);
        case Question::Kind:
            return scanLogKind(state, source, kind);
        case Question::Rows:
            break;
    }
    CsvRowWriter rows(csv);
    return readLogRows(state, source, vin, rows);
}

// Which fields mean something depends on the question: rows for Rows, kind for Kind. For Vin, vin
// holds the answer; otherwise it starts as the text that was passed in.
struct Outcome {
    LogStatus result;
    LogKindAnswer kind;
    std::string vin;
    std::vector<std::vector<std::string>> rows;  // cells of each row
};

// Splits at every comma and knows no quotes, so a quoted comma would shift the cells after it.
// Text after the last comma becomes a cell too, even when empty.
std::vector<std::string> splitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (char c : line) {
        if (c == ',') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell.push_back(c);
        }
    }
    cells.push_back(cell);
    return cells;
}

// The caller owns the state, so a test can run several logs through one state and see what carries
// over, or look into the records afterwards. The VIN text is the fallback for Rows and a stale
// value to be replaced for Vin.
Outcome run(LogState& state, const LogBuilder& log, Question question, std::string vinText = "USERVIN") {
    Outcome o;
    StringSink sink;
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
    std::istringstream in(log.bytes());
    o.vin = vinText;
    o.result = ask(state, in, question, csv, o.kind, o.vin);
    // Rows may still sit in the output buffer; without the flush the sink could lack the last
    // ones.
    csvBuffered.out.flush();
    std::size_t start = 0;
    while (start < sink.data.size()) {
        // A row counts only with its full CR LF; the search goes on two characters later, behind
        // that pair.
        const std::size_t end = sink.data.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "row without CR LF";
            break;
        }
        o.rows.push_back(splitCells(sink.data.substr(start, end - start)));
        start = end + 2;
    }
    return o;
}

// A fresh state for each call, for tests in which nothing may carry over from an earlier log.
Outcome run(const LogBuilder& log, Question question, std::string vinText = "USERVIN") {
    LogState state;
    return run(state, log, question, std::move(vinText));
}

// Cell positions counted from 0. The step from 2 to 15 matches the 13 cells of the fault group.
constexpr std::size_t kVinCol = 0, kTimeCol = 1, kFaultFlagCol = 2, kSpeedCol = 15, kTripCol = 25;

TEST(Driver, EmptyOrMissingFileCannotBeOpened) {
    for (Question question : kQuestions) {
        // A stream that opens but holds no bytes gets the same answer as a path that does not
        // exist.
        EXPECT_EQ(run(LogBuilder(), question).result, LogOutcome::CannotOpen);
        LogState state;
        StringSink sink;
        BufferedCsv csvBuffered(sink);
        CsvFile& csv = csvBuffered.csv;
        LogKindAnswer kind;
        std::string vin;
        EXPECT_EQ(ask(state, std::filesystem::path("/nonexistent/dir/00000001.LOG"), question, csv, kind, vin),
                  LogOutcome::CannotOpen);
    }
}

// Serves its bytes up to a point and then fails as a read error of the
// file system does: the stream goes bad.
class FailingReadBuffer final : public std::streambuf {
public:
    // Cutting the bytes at failAt makes the failure come exactly there. failAt must not exceed the
    // size, or the resize would add zero bytes to the log.
    FailingReadBuffer(std::string bytes, std::size_t failAt) : bytes_(std::move(bytes)) { bytes_.resize(failAt); }

protected:
    int_type underflow() override {
        // The first call hands out all bytes as one block and the next one throws. The istream
        // catches the exception and sets its bad bit, which is how a read error differs from an
        // end of file. With no bytes the very first read fails.
        if (served_ || bytes_.empty()) throw std::ios_base::failure("read error");
        served_ = true;
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
        return traits_type::to_int_type(bytes_[0]);
    }

private:
    std::string bytes_;
    bool served_ = false;
};

TEST(Driver, ReadErrorIsDamageAndNotTheEndOfTheLog) {
    // The driver's first read ends exactly between two records, and the
    // read after it fails: to the reader that looks like a clean end.
    LogBuilder log;
    log.capabilities(kSeparateFault, 0, 0x01).firmware(1);
    constexpr std::size_t kDrive = 9 + 13, kCharger = 9 + 32;
    const std::size_t room = LogReader::kDefaultBufferSize - log.bytes().size();
    // Fills the first read to the last byte. A drive record takes 22 bytes and a charger record
    // 41, which leaves 19 when divided by 22. As 19 and 22 share no factor, fewer than 22 charger
    // records bring the remaining room to a multiple of 22.
    std::size_t chargers = 0;
    while ((room - chargers * kCharger) % kDrive != 0) ++chargers;
    const std::size_t rowsInFirstRead = (room - chargers * kCharger) / kDrive;
    for (std::size_t i = 0; i < rowsInFirstRead; ++i) log.record('D', dmc(100));
    for (std::size_t i = 0; i < chargers; ++i) log.record('E', Payload(32));
    ASSERT_EQ(log.bytes().size(), LogReader::kDefaultBufferSize);
    // These lie behind the first read: they must be missing when the second read fails and present
    // when it does not.
    for (int i = 0; i < 10; ++i) log.record('D', dmc(200));

    for (std::size_t failAt : {std::size_t{0}, std::size_t{LogReader::kDefaultBufferSize}}) {
        FailingReadBuffer buffer(log.bytes(), failAt);
        std::istream in(&buffer);
        LogState state;
        StringSink sink;
        BufferedCsv csvBuffered(sink);
        CsvFile& csv = csvBuffered.csv;
        LogKindAnswer kind;
        std::string vin;
        const LogStatus result = ask(state, in, Question::Rows, csv, kind, vin);
        csvBuffered.out.flush();
        // Each drive record gives one row with one line feed, so counting line feeds counts rows;
        // charger records add none.
        const auto rows = static_cast<std::size_t>(std::count(sink.data.begin(), sink.data.end(), '\n'));
        if (failAt == 0) {
            EXPECT_EQ(result, LogOutcome::CannotOpen);
            EXPECT_EQ(rows, 0u);
        } else {
            // Rows finished before the failure stay in the output; the result alone tells that the
            // log is incomplete.
            EXPECT_EQ(result, LogOutcome::Damaged);
            EXPECT_EQ(rows, rowsInFirstRead);
        }
    }
    // The same bytes from a healthy stream show that the damage above came from the read error and
    // not from the log.
    const Outcome whole = run(log, Question::Rows);
    EXPECT_EQ(whole.result, LogOutcome::Ok);
    EXPECT_EQ(whole.rows.size(), rowsInFirstRead + 10);
}

TEST(Driver, OnlyPlainFilesAreOpened) {
    testing::TempFolder folder;
    LogBuilder log;
    log.capabilities(kSeparateFault, 0, 0x01).firmware(1).record('D', dmc(100)).writeTo(folder / "plain.bin");
    // A directory, a pipe and a symbolic link all get names like those of logs, so only what
    // stands behind the name can decide. The link is followed to its plain file and accepted.
    std::filesystem::create_directory(folder / "00000001.LOG");
    const bool pipe = testing::makeFifo(folder / "00000002.LOG");
    const bool link = testing::makeSymlink(folder / "plain.bin", folder / "00000003.LOG");
    struct Case {
        const char* name;
        LogOutcome result;
    };
    for (const Case& c : {Case{"00000001.LOG", LogOutcome::CannotOpen}, Case{"00000002.LOG", LogOutcome::CannotOpen},
                          Case{"00000003.LOG", LogOutcome::Ok}}) {
        for (Question question : kQuestions) {
            LogState state;
            StringSink sink;
            BufferedCsv csvBuffered(sink);
            CsvFile& csv = csvBuffered.csv;
            LogKindAnswer kind;
            std::string vin;
            // A pipe must be refused before it is opened: opening it would wait
            // for a writer forever.
            EXPECT_EQ(ask(state, folder / c.name, question, csv, kind, vin),
                      std::filesystem::exists(folder / c.name) ? c.result : LogOutcome::CannotOpen)
                << c.name;
        }
    }
    // Skips only after the loop, so the cases that could be set up have been checked. A pipe or
    // link that could not be made is expected to fail as a missing file.
    if (!pipe || !link) GTEST_SKIP() << "no named pipes or symbolic links here";
}

#ifndef _WIN32
// A log swapped for a pipe just as the driver opens it (a rename loop runs
// beside it): a name checked first and opened after leaves a moment in
// which the pipe stands there, and opening a pipe waits for a writer. The
// driver must never wait; a watchdog plays the writer for one that does.
TEST(Driver, LogSwappedForAPipeWhileOpeningIsRefusedWithoutWaiting) {
    testing::TempFolder folder;
    LogBuilder log;
    // The battery record before the drive record lets the kind scan reach its decision, so the
    // plain file answers Ok.
    log.capabilities(kSeparateFault, 0, 0x01).firmware(1).record('B', bms(1, 2)).record('D', dmc(100));
    log.writeTo(folder / "plain.bin");
    if (!testing::makeFifo(folder / "pipe")) GTEST_SKIP() << "no named pipes here";
    const std::filesystem::path name = folder / "00000001.LOG";

    std::atomic<bool> stop{false};
    std::jthread swapper([&] {
        for (bool pipeNext = true; !stop; pipeNext = !pipeNext) {
            // Builds the new link under a spare name and renames it over the log's name, so that
            // the name changes from one file to the other without being absent between them. The
            // spare name is removed first because a hard link cannot replace an existing file.
            // Errors are dropped, since the next turn tries again.
            std::error_code ec;
            std::filesystem::remove(folder / "next", ec);
            std::filesystem::create_hard_link(folder / (pipeNext ? "pipe" : "plain.bin"), folder / "next", ec);
            std::filesystem::rename(folder / "next", name, ec);
        }
    });
    using Clock = std::chrono::steady_clock;
    std::atomic<Clock::rep> callStarted{0};  // 0: no call under way
    std::atomic<int> waits{0};
    // Looks every 50 ms and steps in only when one call has lasted two seconds, far longer than a
    // scan of this tiny log should take.
    std::jthread watchdog([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const Clock::rep started = callStarted.load();
            if (started == 0 || Clock::now().time_since_epoch().count() - started <
                                    std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(2)).count())
                continue;
            // A non-blocking open for writing fails while nobody has the pipe open for reading.
            // Success therefore proves that the driver is waiting on it, and lets that wait end,
            // so the test fails instead of hanging.
            const int writer = ::open((folder / "pipe").c_str(), O_WRONLY | O_NONBLOCK);
            if (writer < 0) continue;
            ::close(writer);  // the waiting driver reads the end of the pipe
            ++waits;
        }
    });
    while (!std::filesystem::exists(name)) std::this_thread::yield();
    // Until both have been met often, or the driver waited.
    int opened = 0;
    int refused = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // Runs until each outcome has come up 5000 times, but stops at the first wait or after 20
    // seconds, so a slow machine still ends the test.
    while ((opened < 5000 || refused < 5000) && waits == 0 && Clock::now() < deadline) {
        LogState state;
        LogKindAnswer kind;
        // Set just before the call and back to 0 right after it, so the watchdog measures this one
        // call and not the time between calls.
        callStarted = Clock::now().time_since_epoch().count();
        const LogStatus result = scanLogKind(state, name, kind);
        callStarted = 0;
        EXPECT_TRUE(result == LogOutcome::Ok || result == LogOutcome::CannotOpen) << static_cast<int>(result.outcome);
        opened += result == LogOutcome::Ok ? 1 : 0;
        refused += result == LogOutcome::CannotOpen ? 1 : 0;
    }
    // Both threads test this flag and not the stop token of jthread. Without it, their destructors
    // would join loops that never end.
    stop = true;
    EXPECT_EQ(waits, 0) << "the driver waited on a pipe";
    // Meeting only one of the two files would prove nothing about the swap, so each must have been
    // seen at least once.
    EXPECT_GT(opened, 0) << "the plain file never stood at the name";
    EXPECT_GT(refused, 0) << "the pipe never stood at the name";
}
#endif

TEST(Driver, PreambleProblems) {
    LogBuilder onlyCaps;
    onlyCaps.capabilities(kSeparateFault, 0, 0x01);
    EXPECT_EQ(run(onlyCaps, Question::Rows).result, LogOutcome::Damaged);
    EXPECT_EQ(run(onlyCaps, Question::Kind).result, LogOutcome::Damaged);
    // The capabilities already say that there is no VIN record, so this question succeeds without
    // the firmware record that the other two need. The stale text must be emptied, or it would
    // pass for the log's own VIN.
    const Outcome vinOnly = run(onlyCaps, Question::Vin, "stale");
    EXPECT_EQ(vinOnly.result, LogOutcome::Ok);
    EXPECT_EQ(vinOnly.vin, "");

    // A 'V' record without its capability bit stands where 'C' is due.
    LogBuilder strayVin;
    strayVin.capabilities(kSeparateFault, 0, 0x01).vin("1ABCDEFGH12345678").firmware(1);
    EXPECT_EQ(run(strayVin, Question::Rows).result, LogOutcome::Damaged);
    EXPECT_EQ(run(strayVin, Question::Kind).result, LogOutcome::Damaged);

    LogBuilder cutCaps;
    // Takes bytes off the end, so the capabilities record itself is incomplete and even the VIN
    // question cannot be answered.
    cutCaps.capabilities(0, 0, 0).truncate(3);
    EXPECT_EQ(run(cutCaps, Question::Vin).result, LogOutcome::Damaged);

    LogBuilder cutFirmware;
    cutFirmware.capabilities(0, 0, 0x01).firmware(1).truncate(1);
    EXPECT_EQ(run(cutFirmware, Question::Rows).result, LogOutcome::Damaged);

    LogBuilder badFirst;
    badFirst.raw({0x3C, 0x12});
    EXPECT_EQ(run(badFirst, Question::Vin).result, LogOutcome::Damaged);
}

TEST(Driver, VinModeReadsOwnVin) {
    LogBuilder log;
    // The text fills 18 bytes, but a VIN has 17 characters: the X at the end must not show up in
    // the answer.
    log.capabilities(kVinRecord | kSeparateFault, 0, 0x01).vin("1ABCDEFGH12345678X").firmware(1);
    const Outcome o = run(log, Question::Vin);
    EXPECT_EQ(o.result, LogOutcome::Ok);
    EXPECT_EQ(o.vin, "1ABCDEFGH12345678");

    // The header after 'V' may be missing: the preamble was read.
    LogBuilder cut;
    cut.capabilities(kVinRecord, 0, 0x01).vin("1ABCDEFGH12345678X").raw({0x3C});
    EXPECT_EQ(run(cut, Question::Vin).result, LogOutcome::Ok);
}

TEST(Driver, RowVinIsOwnWhenSeventeenCharactersElseUsers) {
    LogBuilder own;
    own.capabilities(kVinRecord | kSeparateFault, 0, 0x01).vin("1ABCDEFGH12345678X").firmware(1).record('D', dmc(5));
    EXPECT_EQ(run(own, Question::Rows).rows.at(0).at(kVinCol), "1ABCDEFGH12345678");

    LogBuilder shortVin;
    // Byte 5 is left unset between the two texts, so the VIN ends after ABCDE although more
    // letters follow. Five characters are not seventeen, and the user's VIN takes its place.
    shortVin.capabilities(kVinRecord | kSeparateFault, 0, 0x01)
        .record('V', Payload(18).text(0, "ABCDE").text(6, "GHJKLMNPRSTU"))
        .firmware(1)
        .record('D', dmc(5));
    EXPECT_EQ(run(shortVin, Question::Rows).rows.at(0).at(kVinCol), "USERVIN");
}

TEST(Driver, ExportWritesOneRowPerDriveRecordWithItsTimestamp) {
    LogBuilder log;
    log.capabilities(kSeparateFault, 0, 0x01)
        .firmware(1)
        .record('D', dmc(655), RecordTime{12, 5, 3, 14, 22, 10})
        .record('B', bms(1, 2))
        .record('E', Payload(32))
        .record('M', Payload(46).u8(0, '2'))
        .record('D', dmc(5), RecordTime{12, 5, 3, 14, 22, 11});
    // The battery, charger and module records between the two drive records must not add rows.
    // Speeds are in tenths: 655 prints as 65.5, and 5 as 0.5 with a leading space to fill four
    // characters.
    const Outcome o = run(log, Question::Rows);
    EXPECT_EQ(o.result, LogOutcome::Ok);
    ASSERT_EQ(o.rows.size(), 2u);
    EXPECT_EQ(o.rows[0][kTimeCol], "2012-05-03 14:22:10");
    EXPECT_EQ(o.rows[0][kSpeedCol], "65.5");
    EXPECT_EQ(o.rows[1][kTimeCol], "2012-05-03 14:22:11");
    EXPECT_EQ(o.rows[1][kSpeedCol], " 0.5");
}

TEST(Driver, CutDriveRecordRepeatsPreviousValuesThenFails) {
    LogBuilder log;
    log.capabilities(kSeparateFault, 0, 0x01)
        .firmware(1)
        .record('D', dmc(655), RecordTime{12, 5, 3, 14, 22, 10})
        .record('D', dmc(100), RecordTime{12, 5, 3, 14, 22, 11})
        .truncate(4);
    // The cut leaves the header whole and 9 of the 13 payload bytes. The row thus has the new
    // time, 14:22:11, but the old speed of 65.5: the new speed of 10.0 is in the file, yet a
    // payload that is not complete is not used at all.
    const Outcome o = run(log, Question::Rows);
    EXPECT_EQ(o.result, LogOutcome::Damaged);
    ASSERT_EQ(o.rows.size(), 2u);
    EXPECT_EQ(o.rows[1][kTimeCol], "2012-05-03 14:22:11");
    EXPECT_EQ(o.rows[1][kSpeedCol], "65.5");
}

TEST(Driver, TripStartIsFirstPositiveOdometer) {
    // Zero and negative readings do not start the trip; 1234.5 does, and its own row shows 0.0.
    // The next row shows 1250.75 - 1234.5 = 16.25. A reading below the start, 1200.0, gives 0.0
    // and not a negative distance.
    LogBuilder log;
    log.capabilities(kSeparateFault, 0, 0x01)
        .firmware(1)
        .record('D', dmc(0, 0.0f))
        .record('D', dmc(0, -3.0f))
        .record('D', dmc(0, 1234.5f))
        .record('D', dmc(0, 1250.75f))
        .record('D', dmc(0, 1200.0f));
    const Outcome o = run(log, Question::Rows);
    ASSERT_EQ(o.rows.size(), 5u);
    EXPECT_EQ(o.rows[0][kTripCol], "0.0");
    EXPECT_EQ(o.rows[1][kTripCol], "0.0");
    EXPECT_EQ(o.rows[2][kTripCol], "0.0");
    EXPECT_EQ(o.rows[3][kTripCol], "       16.25");
    EXPECT_EQ(o.rows[4][kTripCol], "0.0");
}

TEST(Driver, BatteryRecordBeforeDriveRecordClearsFaultRecord) {
    // One marked bit is enough for YES. The record stays in force from row to row until a drive
    // record comes directly after a battery record, so the order of the records below is the whole
    // point.
    const Payload fault = Payload(35).u8(0, 0x80);
    LogBuilder log;
    log.capabilities(kSeparateFault, 0, 0x01)
        .firmware(1)
        .record('F', fault)
        .record('D', dmc(1))  // fault shown
        .record('E', Payload(32))
        .record('D', dmc(2))  // still shown: an 'E' came between
        .record('B', bms(1, 2))
        .record('D', dmc(3))  // cleared
        .record('F', fault)
        .record('B', bms(1, 2))
        .record('E', Payload(32))
        .record('D', dmc(4));  // not directly after 'B': kept
    const Outcome o = run(log, Question::Rows);
    ASSERT_EQ(o.rows.size(), 4u);
    EXPECT_EQ(o.rows[0][kFaultFlagCol], "YES");
    EXPECT_EQ(o.rows[1][kFaultFlagCol], "YES");
    EXPECT_EQ(o.rows[2][kFaultFlagCol], " ");
    EXPECT_EQ(o.rows[3][kFaultFlagCol], "YES");
}

TEST(Driver, OldLayoutFaultRecordCarriesDriveAndBatteryPayloads) {
    // Here 'F' spans 35 + 13 + 184 = 232 payload bytes. All of them must be consumed, or the next
    // header would be looked for in the middle of the record.
    LogBuilder log;
    log.capabilities(0x00, 0, 0x00)
        .firmware(0)
        .record('B', bms(0, 1))
        .header('F')
        .raw(std::string(35, '\0'))
        .raw(std::string("\x01\x00", 2) + std::string(11, '\0'))  // embedded D: speed 25.6
        .raw(std::string(184, '\x02'))                            // embedded B: discarded
        .record('D', dmc(7))
        .header('F')
        .raw(std::string(35, '\0'))
        .raw(std::string("\x01\x00", 2) + std::string(11, '\0'))
        .raw(std::string(184, '\0'))
        .record('D', dmc(8));
    LogState state;
    const Outcome o = run(state, log, Question::Rows);
    EXPECT_EQ(o.result, LogOutcome::Ok);
    // The drive payloads inside the fault records write no rows of their own; the two rows come
    // from the 'D' records, with speeds 7 and 8.
    ASSERT_EQ(o.rows.size(), 2u);
    EXPECT_EQ(o.rows[0][kSpeedCol], " 0.7");
    // The embedded battery bytes are all 2 in the first fault record and 0 in the second, so a
    // mode of 1 can only come from the 'B' record.
    EXPECT_EQ(state.logBmsInfo.bmsMode, 1) << "the embedded battery payload must not replace the current one";
    EXPECT_EQ(state.logDmcInfo.speed, 8);
}

TEST(Driver, UnknownOrRepeatedTagsAreDamageButFFIsEnd) {
    // 'I', 'V' and 'C' are known tags, but belong to the preamble and are damage after it. The 80
    // zero bytes give the reader something to read after the header, so the log does not simply
    // end there.
    for (char tag : {'X', 'I', 'V', 'C', '\xFE'}) {
        LogBuilder log;
        log.capabilities(kSeparateFault, 0, 0x01)
            .firmware(1)
            .record('D', dmc(1))
            .header(tag)
            .raw(std::string(80, '\0'));
        EXPECT_EQ(run(log, Question::Rows).result, LogOutcome::Damaged) << int(tag);
    }
    LogBuilder ended;
    // The tag 0xFF ends the log in good order, so the bytes behind it are not taken for a damaged
    // record.
    ended.capabilities(kSeparateFault, 0, 0x01).firmware(1).record('D', dmc(1)).header('\xFF').raw("junk");
    EXPECT_EQ(run(ended, Question::Rows).result, LogOutcome::Ok);

    LogBuilder badModule;
    // The payload has its full length; it is the module number '8' that makes the record damage.
    badModule.capabilities(kSeparateFault, 0, 0x01).firmware(1).record('M', Payload(46).u8(0, '8'));
    EXPECT_EQ(run(badModule, Question::Rows).result, LogOutcome::Damaged);
}

TEST(Driver, ScanDecidesAtFirstDriveRecordAfterAnotherKind) {
    LogBuilder log;
    log.capabilities(kSeparateFault, 0, 0x03)
        .firmware(2)
        .record('D', dmc(1))
        .record('D', dmc(2))
        .record('B', bms(2, 0x06))  // drive mode, equalize stage
        .record('D', dmc(3))
        .raw("garbage after the deciding record is never read");
    // The two leading drive records decide nothing, as no other kind has come yet. The third one
    // follows the battery record and ends the scan, so the garbage behind it cannot turn the
    // result into damage.
    const Outcome o = run(log, Question::Kind);
    EXPECT_EQ(o.result, LogOutcome::Ok);
    EXPECT_TRUE(o.kind.decided);
    EXPECT_EQ(o.kind.logKind, 2);
    EXPECT_EQ(o.kind.moduleColumns, 7);

    LogBuilder charge;
    // A charger record also counts as another kind, so the drive record after it decides even
    // without battery data.
    charge.capabilities(kSeparateFault, 0, 0x01).firmware(1).record('E', Payload(32)).record('D', dmc(3));
    const Outcome c = run(charge, Question::Kind);
    EXPECT_TRUE(c.kind.decided);
    EXPECT_EQ(c.kind.logKind, 0) << "no battery record yet: the zeroed one";
    EXPECT_EQ(c.kind.moduleColumns, 2);

    LogBuilder onlyDrive;
    onlyDrive.capabilities(kSeparateFault, 0, 0x01).firmware(1).record('D', dmc(1)).record('D', dmc(2));
    const Outcome d = run(onlyDrive, Question::Kind);
    // Reaching the end undecided is not an error: the result is Ok, and only the decided flag
    // tells that the zeros are no answer.
    EXPECT_EQ(d.result, LogOutcome::Ok);
    EXPECT_FALSE(d.kind.decided) << "no deciding record";
    EXPECT_EQ(d.kind.logKind, 0);
    EXPECT_EQ(d.kind.moduleColumns, 0);
}

TEST(Driver, FileWithoutCapabilitiesInheritsModelAndClearsTheRest) {
    // Both logs run through this one state; the second check depends on what the first log left in
    // it.
    LogState state;
    LogBuilder model1;
    model1.capabilities(kSeparateFault, 0, 0x01)
        .firmware(1)
        .record('M', Payload(46).u8(0, '5'))
        .record('B', bms(1, 2))
        .record('D', dmc(1));
    ASSERT_EQ(run(state, model1, Question::Rows).result, LogOutcome::Ok);
    EXPECT_EQ(state.highestModuleNumber, 5u);

    // No 'I': model 1 carries over (9 firmware texts, 144-byte 'B'), while
    // the capability bits read as clear (old fault layout, 13-byte 'D').
    LogBuilder inherits;
    inherits.firmware(1).record('B', bms(1, 1)).record('D', dmc(9));
    const Outcome o = run(state, inherits, Question::Rows);
    EXPECT_EQ(o.result, LogOutcome::Ok);
    EXPECT_EQ(state.logSelectedBike, 1);
    // The highest module number of 5 belongs to the first log and must not leak into this one,
    // unlike the model.
    EXPECT_EQ(state.highestModuleNumber, 0u);
    EXPECT_EQ(state.logBmsInfo.bmsMode, 1);
    ASSERT_EQ(o.rows.size(), 1u);
    EXPECT_EQ(o.rows[0][kSpeedCol], " 0.9");
}

// The snapshot of the last row must equal the current records, whatever
// came between rows and whatever an earlier file left in the snapshot.
TEST(Driver, SnapshotHoldsTheCurrentRecordsAtTheRow) {
    constexpr std::uint8_t kModel2 = 0x01 | 0x04;  // model-select bits for model 2
    const auto model2 = [] {
        LogBuilder log;
        log.capabilities(kSeparateFault, 0, kModel2).firmware(2);
        return log;
    };
    LogBuilder everyKind = model2();
    // Module 3 comes twice with different bytes, the second time between the last two rows and
    // with no other change. A snapshot that missed this update would still hold the 9 instead of
    // the 1.
    everyKind.record('M', Payload(46).u8(0, '1').u8(3, 7))
        .record('M', Payload(46).u8(0, '3').u8(3, 9))
        .record('E', Payload(32).u8(2, 1))
        .record('D', dmc(5))
        .record('F', Payload(35).u8(0, 0x40))
        .record('B', Payload(144).u8(9, 2).u8(16, 100))
        .record('D', dmc(6))
        .record('M', Payload(46).u8(0, '3').u8(3, 1))
        .record('D', dmc(7));
    LogBuilder onlyDrive = model2();
    onlyDrive.record('D', dmc(8)).record('D', dmc(9));
    LogBuilder faultAfterBattery = model2();
    // The fault record stands between the battery and the drive record, so the battery record does
    // not clear it and the row carries a fault.
    faultAfterBattery.record('B', Payload(144).u8(9, 1)).record('F', Payload(35).u8(1, 0x02)).record('D', dmc(3));

    LogState state;
    // Zeroed records on both sides would also compare equal. These flags prove that real data was
    // compared: the module data comes from the first log, the fault only from the third, as the
    // first one clears its fault before its last rows.
    bool sawModule = false;
    bool sawFault = false;
    // All runs share one state, and the order matters: the log with drive records only follows the
    // full one, so leftover module or battery data would show. Later the full log and the fault
    // log run again over a snapshot that is already used.
    for (const LogBuilder* log : {&everyKind, &onlyDrive, &faultAfterBattery, &everyKind, &faultAfterBattery}) {
        ASSERT_EQ(run(state, *log, Question::Rows).result, LogOutcome::Ok);
        const LogEntry& e = state.logEntry;
        EXPECT_EQ(e.faultInfo, state.logFaultInfo);
        EXPECT_EQ(e.dmcInfo, state.logDmcInfo);
        EXPECT_EQ(e.bmsInfo, state.logBmsInfo);
        EXPECT_EQ(e.aimInfo, state.logAimInfo);
        EXPECT_EQ(e.pmsInfo, state.logPmsInfo);
        sawModule = sawModule || state.logPmsInfo[2] != PmsModuleRecord{};
        sawFault = sawFault || state.logFaultInfo != FaultInfo{};
    }
    EXPECT_TRUE(sawModule && sawFault) << "the logs did fill the records";
}

}  // namespace
}  // namespace strovik
