#include "core/log/dmc_record.hpp"

#include <array>
#include <bit>

#include "core/log/record_stream.hpp"

namespace strovik {

int getDMCInfo(LogReader& log, const CapabilitiesInfo& caps, DmcInfo& dmcInfo) {
    std::array<std::uint8_t, 17> p{};
    const auto length = static_cast<std::size_t>(dmcPayloadLength(caps));
    if (!log.read(std::span<std::uint8_t>(p.data(), length))) return kDamagedLog;

    auto be16 = [&](std::size_t i) { return static_cast<std::uint16_t>(p[i] * 256 + p[i + 1]); };

    dmcInfo.speed = be16(0);
    if (hasCapability(caps, CAP_DMC_WORD13)) dmcInfo.motorRpm = be16(13);
    if (hasCapability(caps, CAP_DMC_EXTENDED)) dmcInfo.estimatedRange = be16(15);

    if (hasCapability(caps, CAP_DMC_TEMP_OFFSET)) {
        const int offset = dmcTemperatureOffset(caps);
        dmcInfo.controllerTemperature = static_cast<std::int8_t>(static_cast<std::uint8_t>(p[2] - offset));
        dmcInfo.motorTemperature = static_cast<std::int8_t>(static_cast<std::uint8_t>(p[3] - offset));
    } else {
        dmcInfo.controllerTemperature = static_cast<std::int8_t>(p[2]);
        dmcInfo.motorTemperature = static_cast<std::int8_t>(p[3]);
    }
    dmcInfo.motorVoltage = static_cast<std::int8_t>(p[4]);
    dmcInfo.motorCurrent = static_cast<std::int16_t>(be16(5));
    dmcInfo.faultCode = p[7];
    dmcInfo.acceleratorPosition = p[8];
    const std::uint32_t odometerBits = (std::uint32_t{p[9]} << 24) | (std::uint32_t{p[10]} << 16) |
                                       (std::uint32_t{p[11]} << 8) | std::uint32_t{p[12]};
    dmcInfo.odometer = std::bit_cast<float>(odometerBits);
    return 0;
}

}  // namespace strovik
