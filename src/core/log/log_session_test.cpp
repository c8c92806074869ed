/*
 * Builds small logs in memory, reads them through readLogRows and compares the rows and the final
 * status with what is expected. The consumers copy what they need out of each snapshot, because it
 * refers to state that the next row overwrites. Logs that give rows start from preamble(), as the
 * firmware record has to come before any row. Two tests read one log both in full and with rows or
 * record kinds left out, and require the same result from both.
 */
#include "core/log/log_session.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/log_builder.hpp"

namespace strovik {
namespace {

using testing::LogBuilder;
using testing::Payload;
using testing::RecordTime;

// With this capability an 'F' record holds the fault payload alone. Without it readOtherRecord
// would go on to read a drive-controller and a battery payload, and the 35-byte 'F' records built
// below would be misread.
constexpr std::uint8_t kSeparateFault = 0x20;

// The odometer fills the last four of the 13 bytes. Its positive default lets takeTripStart settle
// on the first row, after which payloads may be passed over; with 0 each one would be decoded.
Payload dmc(std::uint16_t speed, float odometer = 10.0f) { return Payload(13).be16(0, speed).f32(9, odometer); }

// Capabilities (25 bytes) and firmware of model 1 (81 bytes).
LogBuilder preamble() {
    LogBuilder log;
    log.capabilities(kSeparateFault, 0, 0x01).firmware(1);
    return log;
}
constexpr std::uint64_t kPreambleLength = 25 + 81;

struct Rows final : RowConsumer {
    // Must not be 0, as wantsRow divides by it.
    std::uint64_t wantedEvery = 1;  // rows whose index is a multiple of it
    std::vector<std::uint64_t> indexes;
    std::vector<std::uint16_t> speeds;
    std::vector<std::uint64_t> passed;

    bool wantsRow(std::uint64_t index) const override { return index % wantedEvery == 0; }
    void row(const RowSnapshot& row) override {
        indexes.push_back(row.index);
        speeds.push_back(row.entry.dmcInfo.speed);
    }
    void rowPassed(std::uint64_t index, const LogState&) override { passed.push_back(index); }
};

LogStatus readRows(const LogBuilder& log, Rows& rows) {
    LogState state;
    std::istringstream in(log.bytes());
    return readLogRows(state, in, "", rows);
}

TEST(LogSession, DamageIsPlacedAtTheRecordThatCouldNotBeRead) {
    struct Case {
        const char* name;
        LogBuilder log;
        std::uint64_t offset;
        std::uint8_t tag;
    };
    // The expected offset is where the failing record's header starts, not where reading stopped:
    // the unknown tag follows one 'D' record of 9 header and 13 payload bytes, so it lies at 106 +
    // 22 = 128. The tag is 0 where no whole header was there to read. Both firmware cases give 25,
    // the end of the capabilities record, since readIdentity has already read the header that
    // follows.
    const Case cases[] = {
        {"UnknownTag", preamble().record('D', dmc(1)).header('X'), kPreambleLength + 9 + 13, 'X'},
        {"CutPayload", preamble().header('B').raw(std::string(10, '\0')), kPreambleLength, 'B'},
        {"CutHeader", preamble().raw({0x3C, 0x12}), kPreambleLength, 0},
        {"DeviceDamageMark", preamble().header(static_cast<char>(0xFE)), kPreambleLength, 0xFE},
        {"BadModuleNumber", preamble().record('M', Payload(46).u8(0, '9')), kPreambleLength, 'M'},
        {"NoFirmwareRecord", LogBuilder().capabilities(kSeparateFault, 0, 0x01).record('D', dmc(1)), 25, 'D'},
        {"LogEndsWhereFirmwareIsDue", LogBuilder().capabilities(kSeparateFault, 0, 0x01), 25, 0},
        {"CutCapabilities", LogBuilder().header('I').raw(std::string(5, '\0')), 0, 'I'},
    };
    for (const Case& c : cases) {
        Rows rows;
        const LogStatus status = readRows(c.log, rows);
        EXPECT_EQ(status.outcome, LogOutcome::Damaged) << c.name;
        EXPECT_EQ(status.damageOffset, c.offset) << c.name;
        EXPECT_EQ(status.damageTag, c.tag) << c.name;
    }
}

TEST(LogSession, EmptyLogCannotBeOpenedAndWholeLogIsOk) {
    Rows rows;
    EXPECT_EQ(readRows(LogBuilder(), rows), LogStatus::cannotOpen());
    EXPECT_EQ(readRows(preamble().record('D', dmc(1)).record('D', dmc(2)), rows), LogStatus::ok());
    // The same consumer served the empty log, so this also shows that the empty log gave no row.
    EXPECT_EQ(rows.speeds, (std::vector<std::uint16_t>{1, 2}));
}

// A consumer that wants some rows gets exactly those, with the records a
// consumer of every row sees, and the others passed over by index; a cut
// record still shows the one before it.
TEST(LogSession, RowsNotWantedArePassedOver) {
    LogBuilder log = preamble();
    // Row n carries speed n + 1, so a row showing the wrong record is noticed.
    for (std::uint16_t speed = 1; speed <= 10; ++speed) log.record('D', dmc(speed)).record('B', Payload(144));
    log.header('D').raw(std::string(5, '\0'));  // row 10, cut: shows row 9's record

    Rows every;
    const LogStatus whole = readRows(log, every);
    EXPECT_EQ(whole.outcome, LogOutcome::Damaged);
    ASSERT_EQ(every.speeds.size(), 11u);
    EXPECT_EQ(every.speeds.back(), 10);

    // Row 10 is wanted in both runs and is cut, so row 9 must be decoded though it is not wanted
    // itself. With 2 each row is wanted or comes just before a wanted one, so all are decoded;
    // with 5 the payloads of rows 1 to 3 and 6 to 8 are skipped.
    for (std::uint64_t wantedEvery : {2u, 5u}) {
        Rows some;
        some.wantedEvery = wantedEvery;
        EXPECT_EQ(readRows(log, some), whole);
        std::vector<std::uint64_t> wanted, passed;
        for (std::uint64_t i = 0; i < 11; ++i) (i % wantedEvery == 0 ? wanted : passed).push_back(i);
        EXPECT_EQ(some.indexes, wanted);
        EXPECT_EQ(some.passed, passed);
        for (std::size_t r = 0; r < some.indexes.size(); ++r)
            EXPECT_EQ(some.speeds[r], every.speeds[some.indexes[r]]) << "row " << some.indexes[r];
    }
}

// What a consumer sees of every row: what any consumer sees (the drive
// controller's record, which kinds the log holds and which changed, the
// module monitors heard of) and the copies of the kinds it shows.
struct KindsShown final : RowConsumer {
    // The two masks are separate so that a consumer reading every kind can print only those
    // another one reads. Copies of kinds left undecoded hold nothing comparable and must stay out
    // of the text.
    KindsShown(RecordsHeld read, RecordsHeld shown) : read(read), shown(shown) {}
    RecordsHeld read;
    RecordsHeld shown;
    std::vector<std::string> rows;

    RecordsHeld recordsRead() const override { return read; }
    void row(const RowSnapshot& row) override {
        const LogEntry& e = row.entry;
        std::ostringstream out;
        out << e.dmcInfo.speed << ' ' << e.recordsHeld << ' ' << e.recordsChanged << ' ' << row.highestModuleNumber;
        if ((shown & held::kBattery) != 0)
            out << " B" << e.bmsInfo.batteryVoltage << ',' << e.bmsInfo.lowCellMillivolts;
        if ((shown & held::kFault) != 0)
            out << " F" << int{e.faultInfo.faultBytes[0]} << ',' << int{e.faultInfo.vcu12V};
        if ((shown & held::kCharger) != 0) out << " E" << e.aimInfo.eltekDcVoltage;
        // Prints all slots, heard of or not, so that a value copied into the wrong slot shows up.
        if ((shown & held::kModuleMonitors) != 0)
            for (const PmsModuleRecord& m : e.pmsInfo) out << " M" << m.fanMilliamps;
        rows.push_back(out.str());
    }
};

LogStatus readKinds(const LogBuilder& log, KindsShown& rows) {
    LogState state;
    std::istringstream in(log.bytes());
    return readLogRows(state, in, "", rows);
}

// Kinds a consumer does not read are walked over, not decoded: the same
// rows (with the copies of the kinds it reads), the same end and the same
// damage as for a consumer of every kind.
// A row shows the stamp of its own 'D' header, also when rows share a
// stamp and records of other stamps come between them.
TEST(LogSession, RowsShowTheStampOfTheirOwnHeader) {
    const RecordTime first{19, 3, 31, 23, 59, 58};
    const RecordTime other{20, 1, 2, 3, 4, 5};
    const RecordTime later{19, 4, 1, 0, 0, 0};
    LogBuilder log = preamble();
    // The 'B' and 'F' headers replace the session's current stamp between rows, and the last row
    // returns to a stamp used before the latest text was made, so the text has to be made anew.
    log.record('D', dmc(1), first)
        .record('D', dmc(2), first)
        .record('B', Payload(144), other)
        .record('D', dmc(3), first)
        .record('F', Payload(35), other)
        .record('D', dmc(4), later)
        .record('D', dmc(5), first);
    struct Stamps final : RowConsumer {
        std::vector<std::string> texts;
        void row(const RowSnapshot& row) override { texts.emplace_back(row.entry.timestamp.data()); }
    } rows;
    LogState state;
    std::istringstream in(log.bytes());
    ASSERT_TRUE(readLogRows(state, in, "", rows).isOk());
    const std::vector<std::string> expected = {"2019-03-31 23:59:58", "2019-03-31 23:59:58", "2019-03-31 23:59:58",
                                               "2019-04-01 00:00:00", "2019-03-31 23:59:58"};
    EXPECT_EQ(rows.texts, expected);
}

TEST(LogSession, KindsNotReadAreWalkedOverAlike) {
    LogBuilder whole = preamble();
    // Each round gives two rows. The battery record directly before the first 'D' clears the fault
    // record of the round before, which must also happen when the battery is only walked over. The
    // module digits are '1', '3', '5' and '7', leaving gaps between the slots.
    for (std::uint8_t i = 1; i <= 4; ++i) {
        whole.record('B', Payload(144).u8(16, static_cast<std::uint8_t>(50 + i)).le16(38, 3000 + i))
            .record('D', dmc(i))
            .record('F', Payload(35).u8(0, i).u8(10, 7))
            .record('E', Payload(32).le16(13, 400 + i))
            .record('M', Payload(46).u8(0, static_cast<std::uint8_t>('0' + 2 * i - 1)).be16(3, i))
            .record('D', dmc(static_cast<std::uint16_t>(10 + i)));
    }
    struct Case {
        const char* name;
        LogBuilder log;
    };
    // The cut payloads follow one whole row. The cut monitor is filled with '3', a valid module
    // digit, so that its length is what fails, not its number.
    const Case cases[] = {
        {"Whole", whole},
        {"CutBattery", preamble().record('D', dmc(1)).header('B').raw(std::string(100, '\0'))},
        {"CutFault", preamble().record('D', dmc(1)).header('F').raw(std::string(20, '\0'))},
        {"CutCharger", preamble().record('D', dmc(1)).header('E').raw(std::string(31, '\0'))},
        {"CutMonitor", preamble().record('D', dmc(1)).header('M').raw(std::string(40, '3'))},
        {"BadModuleNumber", preamble().record('D', dmc(1)).record('M', Payload(46).u8(0, '8')).record('D', dmc(2))},
        {"MonitorBeforeTheFirstRow", preamble().record('M', Payload(46).u8(0, '6')).record('D', dmc(1))},
    };
    for (const Case& c : cases) {
        // With 0 only the drive-controller record is decoded, and the other kinds must still be
        // counted as held and changed.
        for (const RecordsHeld read :
             {RecordsHeld{0}, held::kBattery, held::kFault, held::kCharger, held::kModuleMonitors,
              static_cast<RecordsHeld>(held::kBattery | held::kFault)}) {
            KindsShown every(held::kAll, read);
            KindsShown some(read, read);
            EXPECT_EQ(readKinds(c.log, some), readKinds(c.log, every)) << c.name << ", reading " << read;
            EXPECT_EQ(some.rows, every.rows) << c.name << ", reading " << read;
            // Two empty lists would compare equal and prove nothing.
            EXPECT_FALSE(every.rows.empty()) << c.name;
        }
    }
}

}  // namespace
}  // namespace strovik
