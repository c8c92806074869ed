/*
 * Checks the fault decoder against an in-memory stream built from a numbered payload. One test
 * proves which payload byte reaches which field and how far the stream is consumed; the other cuts
 * the payload short and expects a damaged result with the record untouched.
 */
#include "core/log/fault_record.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/log/record_stream.hpp"
#include "testing/log_builder.hpp"

namespace strovik {
namespace {

using testing::Payload;

std::string bytesOf(const Payload& p) { return {p.bytes().begin(), p.bytes().end()}; }

// Every payload byte holds 0x40 + its position, so a reading taken from the
// wrong byte shows at once.
Payload numberedPayload() {
    Payload p(kFaultPayloadLength);
    // The values run from 0x40 to 0x62, all different and none zero, so a field left at its
    // initial zero shows too.
    for (std::size_t i = 0; i < p.size(); ++i) p.u8(i, static_cast<std::uint8_t>(0x40 + i));
    return p;
}

TEST(GetFaultInfo, TakesFaultBytesStatusAndEveryThirdByteFromTen) {
    // The extra byte lies outside the numbered values; reading it back at the end shows where the
    // decoder stopped.
    std::istringstream in(bytesOf(numberedPayload()) + "\xEE");
    LogReader log(in);
    FaultInfo info{};
    ASSERT_EQ(getFaultInfo(log, info).outcome, LogOutcome::Ok);

    const std::array<std::uint8_t, 7> faultBytes{0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46};
    EXPECT_EQ(info.faultBytes, faultBytes);
    EXPECT_EQ(info.status, 0x47);
    const struct {
        const char* name;
        std::uint8_t value;
        std::size_t payloadByte;
    } readings[] = {
        {"vcu12V", info.vcu12V, 10},
        {"vcu5V", info.vcu5V, 13},
        {"thermistorVref", info.thermistorVref, 16},
        {"ambientTemperature", info.ambientTemperature, 19},
        {"dashCurrent", info.dashCurrent, 22},
        {"chargerCurrent", info.chargerCurrent, 25},
        {"motorFanCurrent", info.motorFanCurrent, 28},
        {"spareMeasurement", info.spareMeasurement, 31},
        {"vcuTemperature", info.vcuTemperature, 34},
    };
    for (const auto& r : readings) EXPECT_EQ(r.value, 0x40 + r.payloadByte) << r.name;

    EXPECT_EQ(log.get(), 0xEE) << "the payload is exactly 35 bytes";
}

TEST(GetFaultInfo, TruncatedPayloadLeavesRecordUnchanged) {
    // The cuts leave nothing, a part that ends among the readings, and all but the last byte.
    for (std::size_t available : {std::size_t{0}, std::size_t{20}, std::size_t{34}}) {
        SCOPED_TRACE(available);
        std::istringstream in(bytesOf(numberedPayload()).substr(0, available));
        LogReader log(in);
        FaultInfo info{};
        // These marks differ from zero and from the payload's values, so either clearing the
        // record or storing part of it would break the comparison.
        info.faultBytes = {1, 2, 3, 4, 5, 6, 7};
        info.status = 0x99;
        info.vcuTemperature = 0x77;
        const FaultInfo before = info;

        EXPECT_EQ(getFaultInfo(log, info).outcome, LogOutcome::Damaged);
        EXPECT_TRUE(info == before);
    }
}

}  // namespace
}  // namespace strovik
