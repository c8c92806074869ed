/*
 * Decodes the fixed-length fault payload through a local buffer, so that a failed read returns
 * before any field is stored.
 */
#include "core/log/fault_record.hpp"

#include <array>

#include "core/log/byte_order.hpp"
#include "core/log/record_stream.hpp"

namespace strovik {

LogStatus getFaultInfo(LogReader& log, FaultInfo& faultInfo) {
    std::array<std::uint8_t, kFaultPayloadLength> p{};
    if (!log.read(p)) return LogStatus::damaged();
    for (std::size_t i = 0; i < 7; ++i) faultInfo.faultBytes[i] = p[i];
    faultInfo.status = p[7];
    // Nine readings, each the third byte of a group of three from byte 8 on.
    std::uint8_t* const readings[9] = {
        &faultInfo.vcu12V,        &faultInfo.vcu5V,          &faultInfo.thermistorVref,  &faultInfo.ambientTemperature,
        &faultInfo.dashCurrent,   &faultInfo.chargerCurrent, &faultInfo.motorFanCurrent, &faultInfo.spareMeasurement,
        &faultInfo.vcuTemperature};
    // Group g has its reading at byte 10 + 3g: 10 for the first, 34 for the last. The table's
    // order must therefore follow the payload's.
    for (std::size_t g = 0; g < 9; ++g) *readings[g] = p[10 + 3 * g];
    return LogStatus::ok();
}

}  // namespace strovik
