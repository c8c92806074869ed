#include "core/log/dmc_record.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/log/record_stream.hpp"
#include "testing/log_builder.hpp"

namespace strovik {
namespace {

using testing::Payload;

constexpr char kNextByte = '\xEE';

CapabilitiesInfo caps(std::uint8_t byte0, std::uint8_t byte1 = 0) {
    CapabilitiesInfo c{};
    c[0] = byte0;
    c[1] = byte1;
    return c;
}

// A 17-byte payload with every field set; shorter payloads are its prefix.
Payload fullPayload() {
    return Payload(17)
        .be16(0, 655)         // speed
        .u8(2, 100)           // controller temperature
        .u8(3, 10)            // motor temperature
        .u8(4, 200)           // motor voltage, -56 as signed
        .be16(5, 0xFF38)      // motor current, -200
        .u8(7, 20)            // fault code
        .u8(8, 87)            // accelerator
        .be32(9, 0x449A5000)  // odometer 1234.5
        .be16(13, 4321)       // rpm
        .be16(15, 1234);      // range
}

std::string prefix(const Payload& p, std::size_t length) {
    return std::string(p.bytes().begin(), p.bytes().begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(GetDmcInfo, DecodesBigEndianFieldsAndSignedBytes) {
    std::istringstream in(prefix(fullPayload(), 17));
    LogReader log(in);
    DmcInfo d{};
    ASSERT_EQ(getDMCInfo(log, caps(0x50), d).outcome, LogOutcome::Ok);
    EXPECT_EQ(d.speed, 655);
    EXPECT_EQ(d.controllerTemperature, 100);
    EXPECT_EQ(d.motorTemperature, 10);
    EXPECT_EQ(d.motorVoltage, -56);
    EXPECT_EQ(d.motorCurrent, -200);
    EXPECT_EQ(d.faultCode, 20);
    EXPECT_EQ(d.acceleratorPosition, 87);
    EXPECT_EQ(d.odometer, 1234.5f);
    EXPECT_EQ(d.motorRpm, 4321);
    EXPECT_EQ(d.estimatedRange, 1234);
}

// The two capability bits set the payload length and which of the optional
// words are stored; a word that is not stored keeps what the record held.
TEST(GetDmcInfo, CapabilityBitsSetLengthAndOptionalWords) {
    const struct {
        const char* name;
        std::uint8_t capByte0;
        std::size_t length;
        std::uint16_t motorRpm;
        std::uint16_t estimatedRange;
    } cases[] = {
        {"extended and word 13", 0x50, 17, 4321, 1234},  {"extended alone skips bytes 13-14", 0x40, 17, 777, 1234},
        {"word 13 alone", 0x10, 15, 4321, 888},          {"neither", 0x00, 13, 777, 888},
        {"other bits play no part", 0xA0, 13, 777, 888},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(prefix(fullPayload(), c.length) + kNextByte);
        LogReader log(in);
        DmcInfo d{};
        d.motorRpm = 777;
        d.estimatedRange = 888;
        ASSERT_EQ(getDMCInfo(log, caps(c.capByte0), d).outcome, LogOutcome::Ok);
        EXPECT_EQ(d.motorRpm, c.motorRpm);
        EXPECT_EQ(d.estimatedRange, c.estimatedRange);
        EXPECT_EQ(d.odometer, 1234.5f);
        EXPECT_EQ(log.get(), static_cast<unsigned char>(kNextByte)) << "payload length";
    }
}

TEST(GetDmcInfo, TruncatedPayloadLeavesRecordUnchanged) {
    const struct {
        std::uint8_t capByte0;
        std::size_t available;
    } cases[] = {{0x00, 0}, {0x00, 12}, {0x10, 14}, {0x40, 16}, {0x50, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "caps 0x" << std::hex << int{c.capByte0} << std::dec << ", " << c.available << " bytes");
        std::istringstream in(prefix(fullPayload(), c.available));
        LogReader log(in);
        DmcInfo d{};
        d.speed = 1;
        d.motorCurrent = 2;
        d.odometer = 3.0f;
        d.motorRpm = 4;
        d.estimatedRange = 5;
        const DmcInfo before = d;
        EXPECT_EQ(getDMCInfo(log, caps(c.capByte0), d).outcome, LogOutcome::Damaged);
        EXPECT_TRUE(d == before);
    }
}

// The offset is a signed byte taken off each temperature byte, and the
// result is cut to 8 bits; without the bit the bytes are stored as they come.
TEST(GetDmcInfo, TemperatureOffset) {
    const struct {
        const char* name;
        std::uint8_t capByte0;
        std::uint8_t offset;
        std::uint8_t rawController;
        std::uint8_t rawMotor;
        std::int8_t controller;
        std::int8_t motor;
    } cases[] = {
        {"offset 40", 0x01, 40, 100, 10, 60, -30},
        {"negative offset wraps", 0x01, 0xF6, 250, 0x7F, 4, -119},
        {"offset byte without the bit", 0x00, 40, 100, 200, 100, -56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Payload p = fullPayload();
        p.u8(2, c.rawController).u8(3, c.rawMotor);
        std::istringstream in(prefix(p, 13));
        LogReader log(in);
        DmcInfo d{};
        ASSERT_EQ(getDMCInfo(log, caps(c.capByte0, c.offset), d).outcome, LogOutcome::Ok);
        EXPECT_EQ(d.controllerTemperature, c.controller);
        EXPECT_EQ(d.motorTemperature, c.motor);
    }
}

}  // namespace
}  // namespace strovik
