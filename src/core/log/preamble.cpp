/*
 * Reads the capability, VIN and firmware-text payloads. The capability bytes choose the vehicle
 * model, and the model decides how many firmware texts follow, so it must be settled before those
 * are read.
 */
#include "core/log/preamble.hpp"

#include <array>

#include "core/log/byte_order.hpp"
#include "core/log/record_stream.hpp"

namespace strovik {

int vehicleModelFromCapabilities(const CapabilitiesInfo& caps) {
    // The variant counts only together with the select capability; alone it still gives model 0.
    if (!hasCapability(caps, CAP_MODEL_SELECT)) return 0;
    return hasCapability(caps, CAP_MODEL_VARIANT) ? 2 : 1;
}

LogStatus getCapabilitiesInfo(LogReader& log, CapabilitiesInfo& caps, int& logSelectedBike) {
    CapabilitiesInfo payload{};
    // Read into a local first, so a short record changes neither caps nor the model.
    if (!log.read(payload)) return LogStatus::damaged();
    caps = payload;
    logSelectedBike = vehicleModelFromCapabilities(caps);
    return LogStatus::ok();
}

LogStatus getLogVinNumber(LogReader& log, VinText& vin) {
    std::array<std::uint8_t, kVinPayloadLength> payload{};
    if (!log.read(payload)) return LogStatus::damaged();
    // The 18th byte is consumed to reach the next record, but its place goes to the terminator.
    for (std::size_t i = 0; i < 17; ++i) vin.chars[i] = static_cast<char>(payload[i]);
    vin.chars[17] = '\0';
    return LogStatus::ok();
}

LogStatus getFirmwareInfo(LogReader& log, int logSelectedBike, FirmwareInfo& firmware) {
    const int count = firmwareTextCount(logSelectedBike);
    for (int t = 0; t < count; ++t) {
        std::array<std::uint8_t, 8> text{};
        if (!log.read(text)) return LogStatus::damaged();
        auto& slot = firmware[static_cast<std::size_t>(t)];
        for (std::size_t i = 0; i < text.size(); ++i) slot[i] = static_cast<char>(text[i]);
        slot[8] = '\0';
    }
    return LogStatus::ok();
}

}  // namespace strovik
