/*
 * Decodes one drive-controller payload whose length depends on the capabilities. The whole payload
 * goes into a local buffer first and fields are stored only after that read succeeds, so a cut
 * payload changes nothing in the caller's record.
 */
#include "core/log/dmc_record.hpp"

#include <array>
#include <bit>

#include "core/log/byte_order.hpp"
#include "core/log/record_stream.hpp"

namespace strovik {

LogStatus getDMCInfo(LogReader& log, const CapabilitiesInfo& caps, DmcInfo& dmcInfo) {
    std::array<std::uint8_t, 17> p{};
    const auto length = static_cast<std::size_t>(dmcPayloadLength(caps));
    if (!log.read(std::span<std::uint8_t>(p.data(), length))) return LogStatus::damaged();

    dmcInfo.speed = bigEndian16(p, 0);
    // Both words have fixed places; one whose bit is clear keeps the value dmcInfo already held.
    if (hasCapability(caps, CAP_DMC_WORD13)) dmcInfo.motorRpm = bigEndian16(p, 13);
    if (hasCapability(caps, CAP_DMC_EXTENDED)) dmcInfo.estimatedRange = bigEndian16(p, 15);

    if (hasCapability(caps, CAP_DMC_TEMP_OFFSET)) {
        const int offset = dmcTemperatureOffset(caps);
        // The difference is cut to 8 bits before the sign is taken: raw 250 with offset -10 gives
        // 260, stored as 4.
        dmcInfo.controllerTemperature = static_cast<std::int8_t>(static_cast<std::uint8_t>(p[2] - offset));
        dmcInfo.motorTemperature = static_cast<std::int8_t>(static_cast<std::uint8_t>(p[3] - offset));
    } else {
        dmcInfo.controllerTemperature = static_cast<std::int8_t>(p[2]);
        dmcInfo.motorTemperature = static_cast<std::int8_t>(p[3]);
    }
    dmcInfo.motorVoltage = static_cast<std::int8_t>(p[4]);
    dmcInfo.motorCurrent = static_cast<std::int16_t>(bigEndian16(p, 5));
    dmcInfo.faultCode = p[7];
    dmcInfo.acceleratorPosition = p[8];
    const std::uint32_t odometerBits = bigEndian32(p, 9);
    dmcInfo.odometer = std::bit_cast<float>(odometerBits);
    return LogStatus::ok();
}

}  // namespace strovik
