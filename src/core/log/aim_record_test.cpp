/*
 * Checks the charger-interface decoder field by field. Payloads start as 32 zero bytes with chosen
 * ones set, pass through a string stream and a LogReader, and the result is compared with values
 * worked out by hand. Whole records are compared as tuples, which shows that bytes outside the
 * layout change nothing, that a new record leaves nothing of the old one, and that a short payload
 * writes nothing.
 */
#include "core/log/aim_record.hpp"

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

// A field of AimInfo missing from this list escapes the whole-record comparisons, so a new one
// belongs here too.
auto fieldsOf(const AimInfo& a) {
    return std::make_tuple(a.lcdSpeed, a.gearSelected, a.statusBits, a.chargerErrors, a.j1772State,
                           a.evseCurrentCapacity, a.isolationImpedance, a.eltekStatus, a.eltekMainsCurrent,
                           a.eltekDcCurrent, a.eltekDcVoltage, a.eltekMainsFrequency, a.eltekPrimaryTemperature,
                           a.eltekSecondaryTemperature, a.eltekMainsVoltage, a.eltekMaxPower, a.eltekAvailablePower,
                           a.eltekErrors[0], a.eltekErrors[1], a.eltekErrors[2]);
}

std::string bytesOf(const Payload& p) { return {p.bytes().begin(), p.bytes().end()}; }

LogOutcome decode(const std::string& bytes, AimInfo& aim) {
    std::istringstream in(bytes);
    LogReader log(in);
    return getAimInfo(log, aim).outcome;
}

AimInfo decoded(const Payload& p) {
    AimInfo aim{};
    // EXPECT, since gtest's fatal ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(decode(bytesOf(p), aim), LogOutcome::Ok);
    return aim;
}

TEST(AimRecord, LcdSpeedIgnoresTopBit) {
    EXPECT_EQ(decoded(Payload(32).u8(0, 0xFF).u8(1, 0xFF)).lcdSpeed, 32767);
    EXPECT_EQ(decoded(Payload(32).be16(0, 4567)).lcdSpeed, 4567);
}

TEST(AimRecord, GearAndLowStatusBitsShareByteTwo) {
    // 0x1B is 0001 1011: bits 2-0 are gear 3, the rest is 0x18.
    const AimInfo aim = decoded(Payload(32).u8(2, 0x1B));
    EXPECT_EQ(aim.gearSelected, 3);
    EXPECT_EQ(aim.statusBits, 0x0018);
}

TEST(AimRecord, ByteThreeSplitsIntoErrorsJ1772AndFanBit) {
    // 0xF3 splits into 0x80 for the status, 0x70 for J1772 and 0x03, which goes above byte 4 to
    // make 0x0345.
    const AimInfo aim = decoded(Payload(32).u8(3, 0xF3).u8(4, 0x45));
    EXPECT_EQ(aim.chargerErrors, 0x0345);
    EXPECT_EQ(aim.j1772State, 0x70);
    EXPECT_EQ(aim.statusBits, 0x8000);

    // Bits 3-2 belong to nothing.
    const AimInfo ignored = decoded(Payload(32).u8(3, 0x0C));
    EXPECT_EQ(fieldsOf(ignored), fieldsOf(AimInfo{}));
}

TEST(AimRecord, StatusBitsGatherBytesTwoSixAndThree) {
    // Byte 6 bit 7 is not a status bit; byte 2 bits 2-0 are the gear.
    const AimInfo aim = decoded(Payload(32).u8(2, 0xFF).u8(6, 0xFF).u8(3, 0x80));
    // 0xFFFF masked with 0x7FF8 leaves 0x7FF8; byte 3 then adds 0x8000.
    EXPECT_EQ(aim.statusBits, 0xFFF8);
    EXPECT_EQ(aim.gearSelected, 7);
    EXPECT_EQ(decoded(Payload(32).u8(6, 0x41)).statusBits, 0x4100);
}

TEST(AimRecord, EvseCapacityAndIsolation) {
    const AimInfo aim = decoded(Payload(32).u8(5, 0xFF).u8(7, 255));
    EXPECT_EQ(aim.evseCurrentCapacity, 127);
    EXPECT_EQ(aim.isolationImpedance, 63750);
}

TEST(AimRecord, EltekBlocksAreLittleEndian) {
    Payload p(32);
    // Bytes 13 and 14 make 0x048C = 1164. 0xF6 stands at both 15 and 16: the first is read
    // unsigned, 246, the second signed, -10.
    p.u8(8, 2)
        .le16(9, 123)
        .le16(11, 0x1234)
        .u8(13, 0x8C)
        .u8(14, 0x04)
        .u8(15, 0xF6)
        .u8(16, 0xF6)
        .u8(17, 0x80)
        .le16(18, 230)
        .le16(20, 0xABCD)
        .u8(22, 0xFF)
        .u8(24, 0x01)
        .u8(25, 0x02)
        .u8(26, 0x03);
    const AimInfo aim = decoded(p);
    EXPECT_EQ(aim.eltekStatus, 2);
    EXPECT_EQ(aim.eltekMainsCurrent, 123);
    EXPECT_EQ(aim.eltekDcCurrent, 0x1234);
    EXPECT_EQ(aim.eltekDcVoltage, 1164);
    EXPECT_EQ(aim.eltekMainsFrequency, 246);
    EXPECT_EQ(aim.eltekPrimaryTemperature, -10);
    EXPECT_EQ(aim.eltekSecondaryTemperature, -128);
    EXPECT_EQ(aim.eltekMainsVoltage, 230);
    EXPECT_EQ(aim.eltekMaxPower, 0xABCD);
    EXPECT_EQ(aim.eltekAvailablePower, 255);
    EXPECT_EQ(aim.eltekErrors[0], 0x01);
    EXPECT_EQ(aim.eltekErrors[1], 0x02);
    EXPECT_EQ(aim.eltekErrors[2], 0x03);
}

TEST(AimRecord, UnusedBytesAreIgnored) {
    const AimInfo aim = decoded(Payload(32).u8(23, 0xFF).fill(27, 5, 0xFF));
    EXPECT_EQ(fieldsOf(aim), fieldsOf(AimInfo{}));
}

TEST(AimRecord, NewRecordReplacesTheOldOneWhole) {
    // Starts from a record decoded from all ones, so a field the second payload failed to replace
    // would show.
    AimInfo aim = decoded(Payload(32).fill(0, 32, 0xFF));
    ASSERT_EQ(decode(bytesOf(Payload(32)), aim), LogOutcome::Ok);
    EXPECT_EQ(fieldsOf(aim), fieldsOf(AimInfo{}));
}

TEST(AimRecord, ConsumesExactlyThirtyTwoBytes) {
    // The marker must be the next byte: a decoder reading one too many would swallow it.
    std::istringstream in(bytesOf(Payload(32)) + "<");
    LogReader log(in);
    AimInfo aim{};
    ASSERT_EQ(getAimInfo(log, aim).outcome, LogOutcome::Ok);
    EXPECT_EQ(log.get(), '<');
}

TEST(AimRecord, TruncatedPayloadIsDamageAndLeavesRecordUntouched) {
    // These values differ from what the 0x55 filler decodes to, so a partial write would show.
    const AimInfo before = decoded(Payload(32).u8(0, 0x11).u8(1, 0xD7).u8(8, 3).u8(24, 0x80));
    for (std::size_t length : {0u, 1u, 8u, 31u}) {
        AimInfo aim = before;
        EXPECT_EQ(decode(bytesOf(Payload(32).fill(0, 32, 0x55)).substr(0, length), aim), LogOutcome::Damaged) << length;
        EXPECT_EQ(fieldsOf(aim), fieldsOf(before)) << length;
    }
}

}  // namespace
}  // namespace strovik
