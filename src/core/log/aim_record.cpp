/*
 * Decodes one charger-interface payload from the log into an AimInfo, by fixed byte positions.
 */
#include "core/log/aim_record.hpp"

#include <array>

#include "core/log/byte_order.hpp"
#include "core/log/record_stream.hpp"

namespace strovik {

LogStatus getAimInfo(LogReader& log, AimInfo& aimInfo) {
    std::array<std::uint8_t, kAimPayloadLength> p{};
    if (!log.read(p)) return LogStatus::damaged();

    // The AIM block packs bit fields big-endian; the Eltek blocks are
    // whole bytes, little-endian.

    AimInfo a{};
    a.lcdSpeed = static_cast<std::uint16_t>((p[0] * 256 + p[1]) & 0x7FFF);
    a.gearSelected = static_cast<std::uint8_t>(p[2] & 0x07);
    // Byte 6 gives bits 14-8 and byte 2 bits 7-3. The mask drops the gear bits and the top bit of
    // byte 6, whose place the top bit of byte 3 takes next: 0x41 in byte 6 alone gives 0x4100.
    a.statusBits = static_cast<std::uint16_t>((p[6] * 256 + p[2]) & 0x7FF8);
    if (p[3] & 0x80) a.statusBits = static_cast<std::uint16_t>(a.statusBits | 0x8000);
    a.chargerErrors = static_cast<std::uint16_t>((p[3] * 256 + p[4]) & 0x03FF);
    a.j1772State = static_cast<std::uint8_t>(p[3] & 0x70);
    a.evseCurrentCapacity = static_cast<std::uint8_t>(p[5] & 0x7F);
    // At most 255 * 250 = 63750, which still fits 16 bits.
    a.isolationImpedance = static_cast<std::uint16_t>(p[7] * 250);
    a.eltekStatus = p[8];
    a.eltekMainsCurrent = littleEndian16(p, 9);
    a.eltekDcCurrent = littleEndian16(p, 11);
    a.eltekDcVoltage = littleEndian16(p, 13);
    a.eltekMainsFrequency = p[15];
    // Signed: 0xF6 is -10.
    a.eltekPrimaryTemperature = static_cast<std::int8_t>(p[16]);
    a.eltekSecondaryTemperature = static_cast<std::int8_t>(p[17]);
    a.eltekMainsVoltage = littleEndian16(p, 18);
    a.eltekMaxPower = littleEndian16(p, 20);
    a.eltekAvailablePower = p[22];
    a.eltekErrors = {p[24], p[25], p[26]};
    // Assigned whole, so no field of an earlier record survives.
    aimInfo = a;
    return LogStatus::ok();
}

}  // namespace strovik
