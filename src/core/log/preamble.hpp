#pragma once
// The three records that open a log and govern how the rest is read.

#include "core/log/log_reader.hpp"
#include "core/log/log_status.hpp"
#include "core/log/records.hpp"

namespace strovik {

// 'I': 16 capability bytes; then sets the vehicle model from byte 2.
LogStatus getCapabilitiesInfo(LogReader& log, CapabilitiesInfo& caps, int& logSelectedBike);

// The vehicle model that capability byte 2 announces (0, 1 or 2).
int vehicleModelFromCapabilities(const CapabilitiesInfo& caps);

// 'V': 18 bytes, of which the first 17 are kept.
LogStatus getLogVinNumber(LogReader& log, VinText& vin);

// 'C': 8 (model 0) or 9 texts of 8 characters.
LogStatus getFirmwareInfo(LogReader& log, int logSelectedBike, FirmwareInfo& firmware);

}  // namespace strovik
