#include "core/log/pms_record.hpp"

#include <array>

#include "core/log/record_stream.hpp"

namespace strovik {

int getPMSInfo(LogReader& log, PmsInfo& slots, std::int8_t& lastRecordKind,
               std::uint32_t& highestModuleNumber) {
    const int c = log.get();
    if (c < '1' || c > '7') return kDamagedLog;
    const int module = c - '0';

    std::array<std::uint8_t, 45> r{};
    if (!log.read(r)) return kDamagedLog;  // a cut report never reaches a row

    auto be16 = [&](std::size_t i) { return static_cast<std::uint16_t>((r[i] << 8) | r[i + 1]); };

    PmsModuleRecord s{};
    s.rs485Millivolts = be16(0);
    s.fanMilliamps = be16(2);
    s.heaterEnableDesired = r[4];
    s.heaterEnableActual = r[5];
    s.firmwareMajor = r[6];
    s.heaterMillivolts = be16(7);
    s.heaterMilliamps = be16(9);
    s.temperatureReference = be16(11);
    s.relativeHumidity = r[13];
    s.fanEnabled = r[14];
    s.bpmCommStatus = (std::uint32_t{r[15]} << 24) | (std::uint32_t{r[16]} << 16) |
                      (std::uint32_t{r[17]} << 8) | std::uint32_t{r[18]};
    s.firmwareMinor = r[19];
    s.firmwarePatch = r[20];
    s.bqFetStatus = be16(21);
    s.bqSafetyStatus = be16(23);
    s.bqPermanentFailStatus = be16(25);
    s.bqChargeStatus = be16(27);
    s.bqRebuildCount = be16(29);
    s.bqSafetyFlags = be16(31);
    s.bqSystemFlags = be16(33);
    s.bqInternalFlags1 = be16(35);
    s.bqInternalFlags2 = be16(37);
    s.bpmSystemFlags = be16(39);
    s.heaterVoltageBadBits = r[41];
    s.heaterCurrentBadBits = r[42];
    s.heaterResistanceBadBits = r[43];
    s.heaterErrorCount = r[44];

    slots[static_cast<std::size_t>(module - 1)] = s;
    if (static_cast<std::uint32_t>(module) > highestModuleNumber)
        highestModuleNumber = static_cast<std::uint32_t>(module);
    lastRecordKind = static_cast<std::int8_t>(module + 4);
    return 0;
}

}  // namespace strovik
