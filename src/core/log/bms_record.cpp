/*
 * Decodes a battery payload, laid out by model, into a BmsInfo. The payload is read whole before
 * the first field is written, so a short one changes nothing. The early bytes are largely shared
 * by the models; the identity, cell and temperature areas are then found at offsets that depend on
 * the model, with the module and cell counts bounding the loops. Fields absent from a layout are
 * not cleared.
 */
#include "core/log/bms_record.hpp"

#include <array>

#include "core/log/byte_order.hpp"
#include "core/log/record_stream.hpp"

namespace strovik {

int bmsModuleCount(int logSelectedBike) {
    switch (logSelectedBike) {
        case 1:
            return 2;
        case 2:
            return 7;
        default:
            return 6;
    }
}

int bmsCellCount(int logSelectedBike) { return logSelectedBike == 2 ? 28 : 24; }

LogStatus getBMSInfo(LogReader& log, int logSelectedBike, const CapabilitiesInfo& caps, BmsInfo& bmsInfo) {
    std::array<std::uint8_t, 184> p{};
    const auto length = static_cast<std::size_t>(bmsPayloadLength(logSelectedBike));
    if (!log.read(std::span<std::uint8_t>(p.data(), length))) return LogStatus::damaged();

    const auto modules = static_cast<std::size_t>(bmsModuleCount(logSelectedBike));
    const auto cells = static_cast<std::size_t>(bmsCellCount(logSelectedBike));
    const bool model0 = logSelectedBike == 0;

    // Frames 2 to 4 are little-endian; the cell, current, model-0
    // temperature and insulation areas are big-endian.

    BmsInfo& b = bmsInfo;
    for (std::size_t m = 0; m < modules; ++m) b.moduleSoc[m] = p[m];
    // The minimum follows the last module's byte: byte 6, 2 or 7 for models 0, 1 and 2.
    b.bqMinSoc = p[modules];

    b.bmsMinSoc = p[8];
    b.bmsMode = p[9];
    b.bmsFaults[0] = p[10];
    b.bmsFaults[1] = p[11];
    b.bmsFaults[2] = p[12];
    b.debug1 = p[13];
    b.debug2 = p[14];
    b.bmsFaults[3] = p[15];

    // Depends on the capability bit, not the model: a raw 200 is 200 with the bit set and 400
    // without. Doubling can pass 255, hence the wider type.
    b.batteryVoltage = hasCapability(caps, CAP_MODEL_SELECT) ? p[16] : static_cast<std::uint16_t>(p[16] * 2);
    // Zero is stored as 32768: 0x7FCC is 32716, so -52.
    b.batteryCurrent = static_cast<std::int16_t>(littleEndian16(p, 17, 18) - 32768);
    b.maxDischargeCurrent = littleEndian16(p, 19, 20);
    b.maxRegenCurrent = littleEndian16(p, 21, 23);  // the high byte sits after the contactor byte
    b.contactorStatus = p[22];

    b.chargeCurrentSetpoint = p[24];
    b.chargeVoltageSetpoint = littleEndian16(p, 25, 26);
    b.endOfCharge = (p[27] & 0x04) ? 1 : 0;
    b.interBalanceRequestNumber = p[28];
    // Model 0 has these fields further on, at bytes 128, 40 and 56.
    if (!model0) {
        b.moduleExists = p[29];
        b.moduleInterbalanceActive = p[30];
        b.moduleIntrabalanceActive[0] = p[31];
    }

    b.maxTemperature = static_cast<std::int16_t>(p[32] - 40);
    b.minTemperature = static_cast<std::int16_t>(p[33] - 40);
    b.highCellMillivolts = littleEndian16(p, 36, 37);
    b.lowCellMillivolts = littleEndian16(p, 38, 39);

    const std::size_t identity = model0 ? 48 : 40;
    b.firmwareRev = {p[identity], p[identity + 1], p[identity + 2]};
    b.highVoltage = p[identity + 3];
    b.hardwareRev = p[identity + 4];
    b.customerCode = {static_cast<char>(p[identity + 5]), static_cast<char>(p[identity + 6]),
                      static_cast<char>(p[identity + 7])};

    // Model 0's 24 cells fill bytes 64-111 and model 2's 28 fill 48-103, so both end before the
    // module currents at 112.
    const std::size_t cellArea = model0 ? 64 : 48;
    for (std::size_t c = 0; c < cells; ++c) b.cellMillivolts[c] = bigEndian16(p, cellArea + 2 * c);
    for (std::size_t m = 0; m < modules; ++m)
        b.moduleCurrent[m] = static_cast<std::int16_t>(bigEndian16(p, 112 + 2 * m));

    if (model0) {
        b.moduleInterbalanceActive = p[40];
        for (std::size_t m = 0; m < 6; ++m) b.moduleIntrabalanceActive[m] = p[56 + m];
        b.moduleExists = p[128];
        b.insulationResistance = bigEndian32(p, 136);
        for (std::size_t m = 0; m < modules; ++m) {
            b.pcbaTemperature[m] = static_cast<std::int16_t>(bigEndian16(p, 152 + 2 * m));
            b.cellTemperature[m] = static_cast<std::int16_t>(bigEndian16(p, 168 + 2 * m));
        }
    } else {
        // One byte per module, degC + 60, kept in hundredths of a degree.
        for (std::size_t m = 0; m < modules; ++m) {
            // A raw 61 gives 100; the extremes, -6000 and 19500, fit 16 bits.
            b.pcbaTemperature[m] = static_cast<std::int16_t>(p[128 + m] * 100 - 6000);
            b.cellTemperature[m] = static_cast<std::int16_t>(p[136 + m] * 100 - 6000);
        }
    }
    return LogStatus::ok();
}

}  // namespace strovik
