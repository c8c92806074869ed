/*
 * Feeds hand-built 'M' payloads through getPMSInfo and checks the slots, the two module numbers
 * and how many bytes were consumed. Report builds the bytes, Decoder holds the state a reading
 * carries from record to record, and fieldsOf makes whole records comparable. The damage cases
 * check that a bad or cut record changes nothing, the others that a good one fills just its own
 * slot.
 */
#include "core/log/pms_record.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>

#include "testing/log_builder.hpp"

namespace strovik {
namespace {

using testing::Payload;

// Gathers the fields into a tuple so that two records compare in one EXPECT_EQ. A field left out
// here would escape the checks that a slot is untouched or wholly replaced.
auto fieldsOf(const PmsModuleRecord& r) {
    return std::make_tuple(r.rs485Millivolts, r.fanMilliamps, r.heaterEnableDesired, r.heaterEnableActual,
                           r.firmwareMajor, r.heaterMillivolts, r.heaterMilliamps, r.temperatureReference,
                           r.relativeHumidity, r.fanEnabled, r.bpmCommStatus, r.firmwareMinor, r.firmwarePatch,
                           r.bqFetStatus, r.bqSafetyStatus, r.bqPermanentFailStatus, r.bqChargeStatus, r.bqRebuildCount,
                           r.bqSafetyFlags, r.bqSystemFlags, r.bqInternalFlags1, r.bqInternalFlags2, r.bpmSystemFlags,
                           r.heaterVoltageBadBits, r.heaterCurrentBadBits, r.heaterResistanceBadBits,
                           r.heaterErrorCount);
}

// An 'M' payload: the module character, then the report; report offsets
// are given as the report layout numbers them.
class Report {
public:
    // Byte 0 is the module character and the report starts at byte 1, which is why the setters add
    // 1: report offset 15 is payload byte 16. Bytes that are not set stay zero.
    explicit Report(char module) : payload_(46) { payload_.u8(0, static_cast<std::uint8_t>(module)); }
    Report& u8(std::size_t offset, std::uint8_t v) {
        payload_.u8(offset + 1, v);
        return *this;
    }
    Report& be16(std::size_t offset, std::uint16_t v) {
        payload_.be16(offset + 1, v);
        return *this;
    }
    Report& be32(std::size_t offset, std::uint32_t v) {
        payload_.be32(offset + 1, v);
        return *this;
    }
    std::string bytes() const { return {payload_.bytes().begin(), payload_.bytes().end()}; }

private:
    Payload payload_;
};

// A report with a different value in every field.
Report everyField(char module) {
    Report r(module);
    // The two bytes of each word differ, so a swapped byte order shows: 0x0102 would come out as
    // 0x0201. The offsets run on without a gap from 0 to 44 and cover the whole report.
    r.be16(0, 0x0CE4)
        .be16(2, 0x0102)
        .u8(4, 0xA5)
        .u8(5, 0x5A)
        .u8(6, 1)
        .be16(7, 0x0304)
        .be16(9, 0x0506)
        .be16(11, 0x0BA5)
        .u8(13, 45)
        .u8(14, 1)
        .be32(15, 0x0001002C)
        .u8(19, 4)
        .u8(20, 12)
        .be16(21, 0x0708)
        .be16(23, 0x090A)
        .be16(25, 0x0B0C)
        .be16(27, 0x0D0E)
        .be16(29, 0x0F10)
        .be16(31, 0x1112)
        .be16(33, 0x1314)
        .be16(35, 0x1516)
        .be16(37, 0x1718)
        .be16(39, 0x191A)
        .u8(41, 0x1B)
        .u8(42, 0x1C)
        .u8(43, 0x1D)
        .u8(44, 0x1E);
    return r;
}

// The slots and numbers outlive a single decode, so a test can run several records through one
// Decoder. The overload taking a reader leaves the stream position to the test; the one taking a
// string starts a new stream at each call.
struct Decoder {
    PmsInfo slots{};
    int moduleNumber = 0;
    std::uint32_t highestModuleNumber = 0;

    LogOutcome decode(LogReader& log) { return getPMSInfo(log, slots, highestModuleNumber, moduleNumber).outcome; }
    LogOutcome decode(const std::string& bytes) {
        std::istringstream in(bytes);
        LogReader log(in);
        return decode(log);
    }
};

TEST(PmsRecord, DecodesEveryFieldBigEndian) {
    Decoder d;
    ASSERT_EQ(d.decode(everyField('3').bytes()), LogOutcome::Ok);

    // Module '3' goes to index 2. Some values are given in decimal: 0x0CE4 is 3300, 0x0BA5 is 2981
    // and 0x0001002C is 65580.
    const PmsModuleRecord& s = d.slots[2];
    EXPECT_EQ(s.rs485Millivolts, 3300);
    EXPECT_EQ(s.fanMilliamps, 0x0102);
    EXPECT_EQ(s.heaterEnableDesired, 0xA5);
    EXPECT_EQ(s.heaterEnableActual, 0x5A);
    EXPECT_EQ(s.firmwareMajor, 1);
    EXPECT_EQ(s.heaterMillivolts, 0x0304);
    EXPECT_EQ(s.heaterMilliamps, 0x0506);
    EXPECT_EQ(s.temperatureReference, 2981);
    EXPECT_EQ(s.relativeHumidity, 45);
    EXPECT_EQ(s.fanEnabled, 1);
    EXPECT_EQ(s.bpmCommStatus, 65580u);
    EXPECT_EQ(s.firmwareMinor, 4);
    EXPECT_EQ(s.firmwarePatch, 12);
    EXPECT_EQ(s.bqFetStatus, 0x0708);
    EXPECT_EQ(s.bqSafetyStatus, 0x090A);
    EXPECT_EQ(s.bqPermanentFailStatus, 0x0B0C);
    EXPECT_EQ(s.bqChargeStatus, 0x0D0E);
    EXPECT_EQ(s.bqRebuildCount, 0x0F10);
    EXPECT_EQ(s.bqSafetyFlags, 0x1112);
    EXPECT_EQ(s.bqSystemFlags, 0x1314);
    EXPECT_EQ(s.bqInternalFlags1, 0x1516);
    EXPECT_EQ(s.bqInternalFlags2, 0x1718);
    EXPECT_EQ(s.bpmSystemFlags, 0x191A);
    EXPECT_EQ(s.heaterVoltageBadBits, 0x1B);
    EXPECT_EQ(s.heaterCurrentBadBits, 0x1C);
    EXPECT_EQ(s.heaterResistanceBadBits, 0x1D);
    EXPECT_EQ(s.heaterErrorCount, 0x1E);

    // The other six slots must still equal a default record.
    for (std::size_t i : {0u, 1u, 3u, 4u, 5u, 6u}) EXPECT_EQ(fieldsOf(d.slots[i]), fieldsOf(PmsModuleRecord{}));
    EXPECT_EQ(d.highestModuleNumber, 3u);
    EXPECT_EQ(d.moduleNumber, 3);
}

TEST(PmsRecord, CommStatusTakesAllFourBytesMostSignificantFirst) {
    Decoder d;
    // Four different bytes with the top bit set, so a lost, swapped or sign-extended byte would
    // change the result.
    ASSERT_EQ(d.decode(Report('1').be32(15, 0xFEDCBA98).bytes()), LogOutcome::Ok);
    EXPECT_EQ(d.slots[0].bpmCommStatus, 0xFEDCBA98u);
}

TEST(PmsRecord, ConsumesExactlyTheWholePayload) {
    // The '<' stands for the start of the next record's header. Getting it back right after the
    // decode shows that exactly 46 bytes were taken, neither more nor fewer.
    std::istringstream in(everyField('2').bytes() + "<");
    LogReader log(in);
    Decoder d;
    ASSERT_EQ(d.decode(log), LogOutcome::Ok);
    EXPECT_EQ(log.get(), '<');
}

TEST(PmsRecord, ReportsTheModuleItWrote) {
    for (int module = 1; module <= 7; ++module) {
        // A new Decoder for each module, so the highest number comes from this record alone and
        // not from an earlier pass.
        Decoder d;
        ASSERT_EQ(d.decode(Report(static_cast<char>('0' + module)).bytes()), LogOutcome::Ok);
        EXPECT_EQ(d.moduleNumber, module);
        EXPECT_EQ(d.highestModuleNumber, static_cast<std::uint32_t>(module));
    }
}

TEST(PmsRecord, BadModuleCharacterConsumesOneByteAndChangesNothing) {
    // '0' and '8' are the nearest characters on either side of the valid range; '\0' and '\xff'
    // are the extremes of a byte.
    for (char bad : {'0', '8', '9', ':', 'A', '\0', '\xff'}) {
        // Goes through unsigned char so that '\xff' is traced as 255 even where char is signed.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(bad)));
        // The rest of a valid report follows the bad character.
        std::string bytes = everyField('1').bytes();
        bytes[0] = bad;
        std::istringstream in(bytes);
        LogReader log(in);

        Decoder d;
        // Starts at 2 rather than 0, so a value left alone can be told from one that was reset.
        d.highestModuleNumber = 2;
        EXPECT_EQ(d.decode(log), LogOutcome::Damaged);
        EXPECT_EQ(log.get(), 0x0C);  // the report's first byte is still there
        EXPECT_EQ(d.highestModuleNumber, 2u);
        EXPECT_EQ(d.moduleNumber, 0);
        for (const PmsModuleRecord& s : d.slots) EXPECT_EQ(fieldsOf(s), fieldsOf(PmsModuleRecord{}));
    }
}

TEST(PmsRecord, EndOfFileInPlaceOfModuleCharacterIsDamage) {
    Decoder d;
    // With no bytes at all the module character itself is missing, which must not pass for a clean
    // end.
    EXPECT_EQ(d.decode(std::string()), LogOutcome::Damaged);
    EXPECT_EQ(d.highestModuleNumber, 0u);
    EXPECT_EQ(d.moduleNumber, 0);
}

TEST(PmsRecord, TruncatedReportIsDamageAndLeavesCountersAlone) {
    Decoder d;
    d.highestModuleNumber = 2;
    // The module character and 20 of the 45 report bytes.
    EXPECT_EQ(d.decode(everyField('5').bytes().substr(0, 21)), LogOutcome::Damaged);
    EXPECT_EQ(d.highestModuleNumber, 2u);
    EXPECT_EQ(d.moduleNumber, 0);

    // The module character and 44 report bytes: a single missing byte is already damage.
    EXPECT_EQ(d.decode(everyField('5').bytes().substr(0, 45)), LogOutcome::Damaged);
    EXPECT_EQ(d.highestModuleNumber, 2u);
}

TEST(PmsRecord, HighestModuleNumberOnlyRises) {
    std::istringstream in(Report('3').bytes() + Report('1').bytes() + Report('5').bytes() + Report('2').bytes());
    LogReader log(in);
    Decoder d;
    // The second report, from module 1, leaves the highest at 3 while moduleNumber drops to 1: one
    // is a running maximum, the other just the latest module.
    const std::uint32_t expectedHighest[] = {3, 3, 5, 5};
    const int expectedModule[] = {3, 1, 5, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(d.decode(log), LogOutcome::Ok);
        EXPECT_EQ(d.highestModuleNumber, expectedHighest[i]) << "after report " << i + 1;
        EXPECT_EQ(d.moduleNumber, expectedModule[i]) << "after report " << i + 1;
    }
    // Module 4 never reported: its slot is still all zeros.
    EXPECT_EQ(fieldsOf(d.slots[3]), fieldsOf(PmsModuleRecord{}));
}

TEST(PmsRecord, LaterReportReplacesTheWholeSlot) {
    // The second report sets only byte 20. Were it merged into the slot instead of replacing it,
    // values of the first, such as 3300 in rs485Millivolts, would remain.
    std::istringstream in(everyField('4').bytes() + Report('4').u8(20, 9).bytes());
    LogReader log(in);
    Decoder d;
    ASSERT_EQ(d.decode(log), LogOutcome::Ok);
    ASSERT_EQ(d.decode(log), LogOutcome::Ok);

    PmsModuleRecord expected{};
    expected.firmwarePatch = 9;
    EXPECT_EQ(fieldsOf(d.slots[3]), fieldsOf(expected));
}

}  // namespace
}  // namespace strovik
