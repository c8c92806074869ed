#pragma once
// Payload bytes of every record kind, composed from the simulated vehicle.
// The layouts are written out here field by field, independently of the
// reader, so that the two check each other.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fault_episodes.hpp"
#include "random_source.hpp"
#include "testing/log_builder.hpp"
#include "vehicle_sim.hpp"

namespace strovik::loggen {

using strovik::testing::Payload;

// What the capabilities record announces; it fixes the other layouts.
struct CapabilityChoice {
    int model = 0;
    bool written = true;  // false: the file has no capabilities record
    bool vinRecord = false;
    bool dmcExtended = false;
    bool dmcWord13 = true;
    bool separateFaultRecord = true;
    std::optional<std::int8_t> temperatureOffset;  // CAP_DMC_TEMP_OFFSET and its byte

    // The choice a reader is left with when a file has no capabilities
    // record: every bit clear, the model inherited.
    static CapabilityChoice noneFor(int model);

    // CAP_MODEL_SELECT as the reader will see it.
    bool modelSelect() const { return written && model != 0; }
};

std::size_t dmcPayloadSize(const CapabilityChoice& caps);
std::size_t bmsPayloadSize(int model);
std::size_t firmwarePayloadSize(int model);

Payload capabilitiesPayload(const CapabilityChoice& caps);
// The VIN text (at most 17 characters) zero-padded to 18 bytes.
Payload vinPayload(std::string_view vin);
Payload firmwarePayload(int model);

Payload dmcPayload(const CapabilityChoice& caps, const VehicleSim& sim, std::uint8_t faultCode);
// The discharge current limit a new, cool battery of the model grants (A).
double newDischargeLimitA(int model);
Payload bmsPayload(const CapabilityChoice& caps, const VehicleSim& sim, const ActiveFaults& faults,
                   std::uint32_t second);
Payload faultPayload(const VehicleSim& sim, const ActiveFaults& faults, RandomSource& rng);
Payload aimPayload(const VehicleSim& sim, RandomSource& rng);
// Module 1 to 7.
Payload pmsPayload(int module, const VehicleSim& sim, std::uint32_t reportCount, RandomSource& rng);

}  // namespace strovik::loggen
