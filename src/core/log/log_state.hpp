#pragma once
// Everything the reading of one log file knows. One instance per reader:
// files read with different instances never share anything, which is what
// lets a run convert several files at once.

#include <cstdint>

#include "core/log/records.hpp"

namespace strovik {

struct LogState {
    CapabilitiesInfo logCapabilitiesInfo{};
    // The vehicle model (0, 1, 2). Set only by a capabilities record, so a
    // file without one is read with the model of the file read before it.
    int logSelectedBike = 0;
    VinText logVINNumber{};
    FirmwareInfo logFirmwareInfo{};
    FaultInfo logFaultInfo{};
    DmcInfo logDmcInfo{};
    BmsInfo logBmsInfo{};
    BmsInfo junkLogBmsInfo{};  // battery payload of an old-layout 'F' record
    AimInfo logAimInfo{};
    PmsInfo logPmsInfo{};
    std::uint32_t highestModuleNumber = 0;
    RecordsHeld recordsHeld = 0;
    // The row snapshot; one entry is all a row needs. Once a log's rows
    // ended it still holds its last row's.
    LogEntry logEntry{};

    // Start of a file: everything but the carried-over model (and the
    // discard buffer and snapshot, which are always overwritten before use).
    void resetForNewFile() {
        logFirmwareInfo = {};
        logDmcInfo = {};
        logBmsInfo = {};
        logAimInfo = {};
        logFaultInfo = {};
        logCapabilitiesInfo = {};
        logPmsInfo = {};
        highestModuleNumber = 0;
        recordsHeld = 0;
        logVINNumber.clear();
    }
};

}  // namespace strovik
