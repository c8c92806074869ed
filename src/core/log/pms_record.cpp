/*
 * Decodes the payload of an 'M' record: one module character, then a report of 45 bytes whose
 * multi-byte fields are big-endian. Both entry points check the character first, take the report
 * whole, and only then touch the caller's state, so a damaged record leaves the slots and both
 * module numbers as they were. One stores the decoded report and the other skips it, yet both
 * consume the same bytes on success.
 */
#include "core/log/pms_record.hpp"

#include <array>

#include "core/log/byte_order.hpp"
#include "core/log/record_stream.hpp"

namespace strovik {

namespace {

// The module number (1 to 7) of the character read; 0 for any other.
int moduleOf(LogReader& log) {
    // Kept as int: the end of the stream comes back as -1, which is below '1' and so gives 0 like
    // a bad character.
    const int c = log.get();
    return c < '1' || c > '7' ? 0 : c - '0';
}

void noteModule(int module, std::uint32_t& highestModuleNumber, int& moduleNumber) {
    if (static_cast<std::uint32_t>(module) > highestModuleNumber)
        highestModuleNumber = static_cast<std::uint32_t>(module);
    moduleNumber = module;
}

// One less than kPmsPayloadLength, which also counts the module character; the last offset decoded
// is 44.
constexpr std::size_t kReportLength = 45;

}  // namespace

LogStatus passPMSInfo(LogReader& log, std::uint32_t& highestModuleNumber, int& moduleNumber) {
    const int module = moduleOf(log);
    if (module == 0) return LogStatus::damaged();
    if (!log.skip(kReportLength)) return LogStatus::damaged();  // a cut report never reaches a row
    noteModule(module, highestModuleNumber, moduleNumber);
    return LogStatus::ok();
}

LogStatus getPMSInfo(LogReader& log, PmsInfo& slots, std::uint32_t& highestModuleNumber, int& moduleNumber) {
    const int module = moduleOf(log);
    if (module == 0) return LogStatus::damaged();

    std::array<std::uint8_t, kReportLength> r{};
    if (!log.read(r)) return LogStatus::damaged();  // a cut report never reaches a row

    PmsModuleRecord s{};
    s.rs485Millivolts = bigEndian16(r, 0);
    s.fanMilliamps = bigEndian16(r, 2);
    s.heaterEnableDesired = r[4];
    s.heaterEnableActual = r[5];
    s.firmwareMajor = r[6];
    s.heaterMillivolts = bigEndian16(r, 7);
    s.heaterMilliamps = bigEndian16(r, 9);
    s.temperatureReference = bigEndian16(r, 11);
    s.relativeHumidity = r[13];
    s.fanEnabled = r[14];
    s.bpmCommStatus = bigEndian32(r, 15);
    s.firmwareMinor = r[19];
    s.firmwarePatch = r[20];
    s.bqFetStatus = bigEndian16(r, 21);
    s.bqSafetyStatus = bigEndian16(r, 23);
    s.bqPermanentFailStatus = bigEndian16(r, 25);
    s.bqChargeStatus = bigEndian16(r, 27);
    s.bqRebuildCount = bigEndian16(r, 29);
    s.bqSafetyFlags = bigEndian16(r, 31);
    s.bqSystemFlags = bigEndian16(r, 33);
    s.bqInternalFlags1 = bigEndian16(r, 35);
    s.bqInternalFlags2 = bigEndian16(r, 37);
    s.bpmSystemFlags = bigEndian16(r, 39);
    s.heaterVoltageBadBits = r[41];
    s.heaterCurrentBadBits = r[42];
    s.heaterResistanceBadBits = r[43];
    s.heaterErrorCount = r[44];

    // Modules count from 1 and slots from 0, so module 3 replaces slots[2]; moduleOf has already
    // bounded the index to 0 to 6.
    slots[static_cast<std::size_t>(module - 1)] = s;
    noteModule(module, highestModuleNumber, moduleNumber);
    return LogStatus::ok();
}

}  // namespace strovik
