/*
 * Turns the state of a simulated vehicle into the byte payloads of the log's records. Small
 * converters round and clamp physical values, and the builders place the results at fixed offsets
 * in a Payload of the record's size. One CapabilityChoice ties records together: the capabilities
 * payload announces the length and temperature offset that the drive-controller payload follows,
 * so both need the same choice. The builders only read the simulation, so payloads made between
 * two of its steps describe the same moment. Some draw noise from the shared RandomSource, which
 * makes the order of those calls part of what a seed reproduces.
 */
#include "record_payloads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/log/records.hpp"

namespace strovik::loggen {

namespace {

// Rounds to nearest and saturates instead of wrapping: 260 gives 255 and -3 gives 0.
std::uint8_t u8Of(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
std::uint16_t u16Of(double v) { return static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, 65535L)); }
// A signed 16-bit value as the bit pattern the record carries.
std::uint16_t s16Bits(double v) {
    // Clamping comes before the narrowing, so a large value sticks at the limit and keeps its
    // sign. For example, -25.4 rounds to -25 and is carried as 0xFFE7.
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L)));
}
std::uint8_t s8Bits(long v) { return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(v, -128L, 127L))); }

// A drive-controller temperature byte: raised by the offset when the file
// announces one, wrapping to 8 bits as the controller stores it.
std::uint8_t dmcTemperatureByte(const CapabilityChoice& caps, double celsius) {
    // The clamp applies to the temperature before the offset is added, and the sum then wraps.
    // With an offset of -40, 25 degrees becomes -15, stored as 241.
    const long whole = std::clamp(std::lround(celsius), -128L, 127L);
    if (!caps.temperatureOffset) return s8Bits(whole);
    return static_cast<std::uint8_t>((whole + *caps.temperatureOffset) & 0xFF);
}

bool chargerLive(const VehicleSim& sim) { return sim.kind() == RideKind::Charge && sim.pack().pluggedIn; }

// The lows start far above and the highs at or below real readings, so the first cell and module
// replace them.
struct Extremes {
    double highVolts = 0.0, lowVolts = 1e9;
    double highTemp = -1e9, lowTemp = 1e9;
};

// Cell voltages lie in one flat array, module after module, so a single index walks the whole
// pack. Temperatures exist once per module and need their own loop.
Extremes extremesOf(const VehicleSim& sim) {
    Extremes e;
    const PackLayout& l = sim.layout();
    for (int c = 0; c < l.modules * l.cellsPerModule; ++c) {
        const double v = sim.pack().cellVolts[static_cast<std::size_t>(c)];
        e.highVolts = std::max(e.highVolts, v);
        e.lowVolts = std::min(e.lowVolts, v);
    }
    for (int m = 0; m < l.modules; ++m) {
        const double t = sim.pack().moduleTempC[static_cast<std::size_t>(m)];
        e.highTemp = std::max(e.highTemp, t);
        e.lowTemp = std::min(e.lowTemp, t);
    }
    return e;
}

}  // namespace

// With every flag off, drive-controller payloads come out at 13 bytes with unshifted temperatures.
// The model is still kept, because the battery and firmware layouts depend on it.
CapabilityChoice CapabilityChoice::noneFor(int model) {
    CapabilityChoice c;
    c.model = model;
    c.written = false;
    c.vinRecord = false;
    c.dmcExtended = false;
    c.dmcWord13 = false;
    c.separateFaultRecord = false;
    c.temperatureOffset.reset();
    return c;
}

std::size_t dmcPayloadSize(const CapabilityChoice& caps) {
    // The extended flag wins over the rpm-word flag, since the 17-byte form contains that word as
    // well.
    if (caps.dmcExtended) return 17;
    return caps.dmcWord13 ? 15 : 13;
}

// The module temperatures come last and set the size. Model 0 stores two bytes each from offset
// 168 and the others one byte each from 136, which gives room for eight modules in both.
std::size_t bmsPayloadSize(int model) { return model == 0 ? 184 : 144; }

std::size_t firmwarePayloadSize(int model) { return model == 0 ? 64 : 72; }

Payload capabilitiesPayload(const CapabilityChoice& caps) {
    std::uint8_t byte0 = 0;
    if (caps.vinRecord) byte0 |= CAP_VIN_RECORD.mask;
    if (caps.dmcExtended) byte0 |= CAP_DMC_EXTENDED.mask;
    if (caps.separateFaultRecord) byte0 |= CAP_SEPARATE_FAULT_RECORD.mask;
    if (caps.dmcWord13) byte0 |= CAP_DMC_WORD13.mask;
    if (caps.temperatureOffset) byte0 |= CAP_DMC_TEMP_OFFSET.mask;
    // Model 0 sets neither of the low two bits, model 1 the lowest, and model 2 both.
    const std::uint8_t byte2 = caps.model == 0 ? 0x00 : caps.model == 1 ? 0x01 : 0x03;
    Payload p(16);
    // A missing offset and an offset of 0 both write 0 in byte 1; only the capability bit in byte
    // 0 tells them apart. Negative offsets go in as two's complement, so -40 is 216.
    p.u8(0, byte0).u8(1, static_cast<std::uint8_t>(caps.temperatureOffset.value_or(0))).u8(2, byte2);
    // Bytes the reader carries without reading: a configuration revision
    // and a build number, as a control unit would fill them.
    p.u8(3, 0x02).be16(4, static_cast<std::uint16_t>(0x0130 + caps.model));
    return p;
}

// Text beyond 17 characters is cut off, which leaves the last of the 18 bytes unused.
Payload vinPayload(std::string_view vin) { return Payload(18).text(0, vin.substr(0, 17)); }

Payload firmwarePayload(int model) {
    static constexpr std::array<std::string_view, 9> texts = {
        "VCU 3.14", "DMC 2.07", "BMS 4.21", "DSH 1.40", "BLD 0.92", "CHG 1.12", "BPM 2.01", "CAN 1.03", "AIM 1.05"};
    // Each text fills an eight-byte slot exactly. Model 0 has 8 slots and so drops the last text;
    // the others use all nine. The count must not grow past the table.
    const std::size_t count = firmwarePayloadSize(model) / 8;
    Payload p(count * 8);
    for (std::size_t i = 0; i < count; ++i) p.text(i * 8, texts[i]);
    return p;
}

Payload dmcPayload(const CapabilityChoice& caps, const VehicleSim& sim, std::uint8_t faultCode) {
    const MotorState& m = sim.motor();
    Payload p(dmcPayloadSize(caps));
    // Speed is carried in tenths, so 43.2 mph is stored as 432. These fields fill bytes 0 to 12
    // without a gap, which is the whole of the shortest payload.
    p.be16(0, u16Of(m.speedMph * 10.0))
        .u8(2, dmcTemperatureByte(caps, m.controllerTempC))
        .u8(3, dmcTemperatureByte(caps, m.motorTempC))
        .u8(4, u8Of(m.voltsRms))
        .be16(5, s16Bits(m.ampsRms))
        .u8(7, faultCode)
        .u8(8, u8Of(m.acceleratorPercent))
        .f32(9, static_cast<float>(m.odometerMiles));
    // A controller that sends the longer frames fills them even when the
    // capabilities leave the rpm word unread.
    if (p.size() >= 15) p.be16(13, u16Of(m.rpm));
    if (p.size() >= 17) p.be16(15, u16Of(sim.estimatedRangeMiles() * 10.0));
    return p;
}

// Limits in amperes before any reduction. The battery payload scales them down for heat and by the
// simulation's discharge limit factor.
double newDischargeLimitA(int model) { return model == 0 ? 240.0 : model == 1 ? 330.0 : 400.0; }

Payload bmsPayload(const CapabilityChoice& caps, const VehicleSim& sim, const ActiveFaults& faults,
                   std::uint32_t second) {
    const bool model0 = caps.model == 0;
    const PackLayout& l = sim.layout();
    const PackState& pack = sim.pack();
    const bool charging = sim.kind() == RideKind::Charge;
    const auto modules = static_cast<std::size_t>(l.modules);
    const auto perModule = static_cast<std::size_t>(l.cellsPerModule);
    const auto cells = modules * perModule;
    const Extremes ex = extremesOf(sim);
    Payload p(bmsPayloadSize(caps.model));

    // Frame 0: per-module state of charge, then the BQ116 minimum.
    std::uint8_t lowestSocByte = 255;
    // State of charge is scaled to 0..255, and the minimum is taken from the rounded bytes, so the
    // percentage after them agrees with what a reader computes from the record. A lowest module at
    // 0.80 gives 204 and then 80 percent. That percentage sits right behind the last module, so it
    // stays inside the first eight bytes for up to seven modules.
    for (std::size_t m = 0; m < modules; ++m) {
        const std::uint8_t b = u8Of(pack.moduleSoc[m] * 255.0);
        lowestSocByte = std::min(lowestSocByte, b);
        p.u8(m, b);
    }
    p.u8(modules, u8Of(lowestSocByte * 100.0 / 255.0));

    // Frame 1: mode and charge stage, fault bytes, diagnostics.
    const std::uint8_t mode = charging ? 1 : 2;
    // Byte 8 takes its percentage from the simulation directly, not from the rounded bytes above.
    // Mode and stage share byte 9, and a drive always reports the main stage whatever the pack
    // holds. Byte 13 is a seconds counter that wraps after 255.
    p.u8(8, u8Of(sim.minSoc() * 100.0))
        .u8(9, static_cast<std::uint8_t>(mode | (charging ? pack.chargeStage : kStageMain)))
        .u8(10, faults.bmsFaults[0])
        .u8(11, faults.bmsFaults[1])
        .u8(12, faults.bmsFaults[2])
        .u8(13, static_cast<std::uint8_t>(second & 0xFF))
        .u8(14, static_cast<std::uint8_t>(modules))
        .u8(15, faults.bmsFaults[3]);

    // Frame 2, little-endian: pack voltage (volts, or units of 2 V when the
    // model bit is clear), current around its 32768 offset, the limits, the
    // contactors; the regeneration limit is split around the contactor byte.
    const double derate = std::clamp((55.0 - ex.highTemp) / 15.0, 0.3, 1.0);
    const int model = caps.model;
    // The derating is 1 up to 40 degrees, falls linearly, and stops at 0.3 from 50.5 degrees on.
    // At 49 degrees it is (55 - 49) / 15 = 0.4, so a model 0 pack allows 96 A before the
    // simulation's own factor.
    const double maxDischarge = charging ? 0.0 : newDischargeLimitA(model) * derate * sim.dischargeLimitFactor();
    // Follows the heat derating only; the simulation's discharge limit factor does not touch
    // regeneration.
    const double maxRegen = charging ? 0.0 : (model == 0 ? 80.0 : model == 1 ? 100.0 : 120.0) * derate;
    const std::uint16_t regen = u16Of(maxRegen);
    std::uint8_t contactors = 0;  // battery contactor bit clear: closed
    if (!charging) contactors |= 0x02;
    if (charging && pack.pluggedIn) contactors |= 0x10;
    // Set in the first two seconds of every two minutes: 0, 1, 120, 121 and so on.
    if (second % 120 < 2) contactors |= 0x04;  // insulation measurement in progress
    // The clamp keeps the sum with 32768 within 16 bits. A current of -100 A is stored as 32668.
    const long amps = std::clamp(std::lround(pack.packAmps), -32768L, 32767L);
    p.u8(16, u8Of(caps.modelSelect() ? pack.packVolts : pack.packVolts / 2.0))
        .le16(17, static_cast<std::uint16_t>(amps + 32768))
        .le16(19, u16Of(maxDischarge))
        .u8(21, static_cast<std::uint8_t>(regen & 0xFF))
        .u8(22, contactors)
        .u8(23, static_cast<std::uint8_t>(regen >> 8));

    // Frame 3: charge set points and balancing.
    std::uint8_t interbalance = 0;
    int interRequests = 0;
    std::array<std::uint8_t, 8> intraCells{};  // per module, one bit per cell
    std::uint8_t intraModules = 0;
    // Balancing is requested only in a charge that has left its main stage; otherwise the masks
    // and the count stay zero.
    if (charging && pack.chargeStage != kStageMain) {
        double meanSoc = 0.0;
        for (std::size_t m = 0; m < modules; ++m) meanSoc += pack.moduleSoc[m];
        meanSoc /= static_cast<double>(modules);
        for (std::size_t m = 0; m < modules; ++m) {
            // A module must exceed the pack's mean by more than 0.2 percentage points: with a mean
            // of 0.900, 0.903 asks for balancing and 0.901 does not. The counter matches the
            // number of bits set in the mask.
            if (pack.moduleSoc[m] > meanSoc + 0.002) {
                interbalance |= static_cast<std::uint8_t>(1u << m);
                ++interRequests;
            }
            // Cells are compared with their own module's mean, so a module that is high as a whole
            // raises no cell bits. The margin is 4 mV.
            double moduleMean = 0.0;
            for (std::size_t c = 0; c < perModule; ++c) moduleMean += pack.cellVolts[m * perModule + c];
            moduleMean /= static_cast<double>(perModule);
            // The mask has eight bits, so cells past the eighth count towards the mean but are not
            // flagged.
            for (std::size_t c = 0; c < perModule && c < 8; ++c)
                if (pack.cellVolts[m * perModule + c] > moduleMean + 0.004)
                    intraCells[m] |= static_cast<std::uint8_t>(1u << c);
            if (intraCells[m] != 0) intraModules |= static_cast<std::uint8_t>(1u << m);
        }
    }
    // One bit for each module present; seven modules give 0x7F.
    const auto moduleMask = static_cast<std::uint8_t>((1u << modules) - 1);
    // The target voltage is 4.15 V for each cell, so 28 cells give 116.2, stored as 116.
    p.u8(24, charging ? u8Of(l.chargeCurrentA) : 0)
        .le16(25, u16Of(static_cast<double>(cells) * 4.15))
        .u8(27, pack.endOfCharge ? 0x04 : 0x00)
        .u8(28, static_cast<std::uint8_t>(interRequests));
    // Model 0 carries its balancing masks in other places, written further down, and has per-cell
    // bits where the other models have one bit per module.
    if (!model0) p.u8(29, moduleMask).u8(30, interbalance).u8(31, intraModules);

    // Frame 4: temperature (+40) and cell-voltage extremes.
    p.u8(32, u8Of(ex.highTemp + 40.0))
        .u8(33, u8Of(ex.lowTemp + 40.0))
        .le16(36, u16Of(ex.highVolts * 1000.0))
        .le16(38, u16Of(ex.lowVolts * 1000.0));

    // BMS identity, then the big-endian cell, current and temperature areas.
    const std::size_t identity = model0 ? 48 : 40;
    const bool highVoltage = !charging || pack.pluggedIn;
    p.u8(identity, 0x04).u8(identity + 1, 0x02).u8(identity + 2, 0x15);
    p.u8(identity + 3, highVoltage ? 1 : 0).u8(identity + 4, 3).text(identity + 5, "SVK");

    // Cells take two bytes each and must end before the module currents at 112, which leaves room
    // for 24 cells in model 0 and 32 in the others.
    const std::size_t cellArea = model0 ? 64 : 48;
    for (std::size_t c = 0; c < cells; ++c) p.be16(cellArea + 2 * c, u16Of(pack.cellVolts[c] * 1000.0));
    // The modules are in series: each carries the pack current, give or
    // take its sensor's error.
    for (std::size_t m = 0; m < modules; ++m)
        p.be16(112 + 2 * m, s16Bits(pack.packAmps * (100.0 + 0.4 * static_cast<double>(m % 3))));

    // Model 0 stores temperatures as signed hundredths in two bytes, so -5 degrees is -500. The
    // other models use one byte raised by 60, so 25 degrees is 85; this is not the 40 used for the
    // extremes above.
    if (model0) {
        p.u8(40, interbalance);
        for (std::size_t m = 0; m < modules; ++m) p.u8(56 + m, intraCells[m]);
        p.u8(128, moduleMask);
        p.be32(136, static_cast<std::uint32_t>(std::lround(pack.insulationKohm)));
        for (std::size_t m = 0; m < modules; ++m) {
            p.be16(152 + 2 * m, s16Bits(pack.pcbaTempC[m] * 100.0));
            p.be16(168 + 2 * m, s16Bits(pack.moduleTempC[m] * 100.0));
        }
    } else {
        for (std::size_t m = 0; m < modules; ++m) {
            p.u8(128 + m, u8Of(pack.pcbaTempC[m] + 60.0));
            p.u8(136 + m, u8Of(pack.moduleTempC[m] + 60.0));
        }
    }
    return p;
}

Payload faultPayload(const VehicleSim& sim, const ActiveFaults& faults, RandomSource& rng) {
    const bool charging = sim.kind() == RideKind::Charge;
    const double ambient = sim.ambientC();
    // A dash fault forces the fifth reading to 0, so the reading agrees with the fault bit. It
    // also skips that reading's random draw, so the same seed gives different noise from there on.
    const bool dashOut = (faults.faultBytes[3] & 0x20) != 0;
    Payload p(35);
    for (std::size_t i = 0; i < faults.faultBytes.size(); ++i) p.u8(i, faults.faultBytes[i]);
    p.u8(7, charging ? 0x05 : 0x03);  // awake, and in charge or drive mode
    // Nine readings, each behind its channel number and a spare byte.
    const std::array<std::uint8_t, 9> readings = {
        u8Of((charging ? 13.8 : 13.3) / 0.0928 + rng.jitter(1.0)),
        u8Of(5.0 / 0.0283 + rng.jitter(1.0)),
        u8Of(3.3 / (0.009375 * 8.5)),
        u8Of((ambient + 28.307) / 0.503 + rng.jitter(1.0)),
        static_cast<std::uint8_t>(dashOut ? 0 : 12 + rng.between(-1, 1)),
        static_cast<std::uint8_t>(chargerLive(sim) ? u8Of(sim.charger().mainsAmps * 8.0) : 0),
        static_cast<std::uint8_t>(sim.motor().controllerTempC > 40.0 ? 0x20 + rng.between(0, 3) : 0),
        0x80,
        u8Of(((ambient + 12.0 + rng.jitter(0.5)) * 0.00286 + 0.776) / 0.009411),
    };
    // Groups are three bytes long and start at 8. The ninth reading lands on byte 34, the last of
    // the 35.
    for (std::size_t g = 0; g < readings.size(); ++g) {
        p.u8(8 + 3 * g, static_cast<std::uint8_t>(g));
        p.u8(10 + 3 * g, readings[g]);
    }
    return p;
}

Payload aimPayload(const VehicleSim& sim, RandomSource& rng) {
    const MotorState& m = sim.motor();
    const bool charging = sim.kind() == RideKind::Charge;
    const bool live = chargerLive(sim);
    // Current leaving the pack while plugged in is reported as zero charger output, not as a
    // negative value.
    const double dcAmps = live ? std::max(0.0, sim.pack().packAmps) : 0.0;

    // The status word is collected here and then scattered: bits 3 to 7 share byte 2 with the
    // gear, bits 8 to 14 go to byte 6, and bit 15 ends up as the top bit of byte 3.
    std::uint16_t status = 0;
    std::uint8_t gear = 0;
    if (!charging) {
        gear = 1;
        if (m.speedMph > 0.0) status |= 0x0008;  // side stand up
        if (m.braking) status |= 0x0080;
    } else if (live) {
        status |= 0x4000;                     // OK to charge
        if (dcAmps > 10.0) status |= 0x8000;  // charger fan on
    }
    // Hundredths of a mph in 15 bits, split by hand with the high byte first: 65.5 mph is 6550, or
    // 0x19 and 0x96.
    const std::uint16_t lcdSpeed = static_cast<std::uint16_t>(u16Of(m.speedMph * 100.0) & 0x7FFF);
    // Three states: driving, charge without a plug, and plugged in. They leave the top bit free
    // for the fan flag added below.
    const std::uint8_t j1772 = charging ? (live ? 0x30 : 0x20) : 0x10;
    const bool european = sim.charger().mainsHz == 50.0;

    Payload p(32);
    p.u8(0, static_cast<std::uint8_t>(lcdSpeed >> 8))
        .u8(1, static_cast<std::uint8_t>(lcdSpeed & 0xFF))
        .u8(2, static_cast<std::uint8_t>((status & 0xF8) | gear))
        .u8(3, static_cast<std::uint8_t>(j1772 | ((status & 0x8000) ? 0x80 : 0)))
        .u8(4, 0)
        .u8(5, charging ? (european ? 16 : 32) : 0)
        .u8(6, static_cast<std::uint8_t>((status >> 8) & 0x7F))
        .u8(7, live ? static_cast<std::uint8_t>(236 + rng.between(0, 8)) : 0);
    // A drive writes nothing to the charger bytes. Their words are little-endian, unlike the speed
    // at the front of the same payload. Output voltage, output current and mains voltage are
    // forced to zero when unplugged, while mains current, frequency and temperatures come straight
    // from the charger state.
    if (charging) {
        const ChargerState& c = sim.charger();
        p.u8(8, live ? 0x01 : 0x00)
            .le16(9, u16Of(c.mainsAmps * 10.0))
            .le16(11, u16Of(dcAmps * 10.0))
            .le16(13, u16Of(live ? sim.pack().packVolts * 10.0 : 0.0))
            .u8(15, u8Of(c.mainsHz))
            .i8(16, static_cast<std::int8_t>(std::lround(c.primaryTempC)))
            .i8(17, static_cast<std::int8_t>(std::lround(c.secondaryTempC)))
            .le16(18, u16Of(live ? c.mainsVolts + rng.jitter(2.0) : 0.0))
            .le16(20, 33)
            .u8(22, live ? 33 : 0);
    }
    return p;
}

Payload pmsPayload(int module, const VehicleSim& sim, std::uint32_t reportCount, RandomSource& rng) {
    const PackLayout& l = sim.layout();
    // A monitor beyond the pack's modules watches the last of them again.
    const auto watched = static_cast<std::size_t>(std::min(module, l.modules) - 1);
    const double temp = sim.pack().moduleTempC[watched];
    // Heater and fan cannot both run: the first needs less than 8 degrees, the second more than
    // 30. Between the two, both sets of readings are zero.
    const bool heater = temp < 8.0;
    const bool fan = temp > 30.0;
    const bool charging = sim.kind() == RideKind::Charge;

    Payload p(46);
    // Modules count from 1, and the number is written as an ASCII digit, which limits it to 9.
    p.u8(0, static_cast<std::uint8_t>('0' + module));
    // Report offsets count from payload byte 1.
    auto at = [](std::size_t reportOffset) { return reportOffset + 1; };
    // Temperature is in tenths of a kelvin, so 25 degrees gives 2731 + 250 = 2981. Only the low 16
    // bits of the report count are stored, under a fixed upper half, so the count returns to 0
    // after 65535. Offset 44 lands on byte 45, the last of the payload.
    p.be16(at(0), u16Of(12000.0 + rng.jitter(60.0)))
        .be16(at(2), fan ? u16Of(150.0 + rng.jitter(10.0)) : 0)
        .u8(at(4), heater ? 0x03 : 0x00)
        .u8(at(5), heater ? 0x03 : 0x00)
        .u8(at(6), 2)
        .be16(at(7), heater ? u16Of(12000.0 + rng.jitter(80.0)) : 0)
        .be16(at(9), heater ? u16Of(850.0 + rng.jitter(20.0)) : 0)
        .be16(at(11), u16Of(2731.0 + temp * 10.0))
        .u8(at(13), u8Of(38.0 + rng.jitter(4.0)))
        .u8(at(14), fan ? 1 : 0)
        .be32(at(15), 0x00010000u | (reportCount & 0xFFFFu))
        .u8(at(19), 1)
        .u8(at(20), 7)
        .be16(at(21), 0x0006)  // charge and discharge FETs on
        .be16(at(23), 0)
        .be16(at(25), 0)
        .be16(at(27), charging ? 0x0040 : 0x0000)
        .be16(at(29), static_cast<std::uint16_t>(3 + module))
        .be16(at(31), 0)
        .be16(at(33), 0x0100)
        .be16(at(35), 0)
        .be16(at(37), 0x0010)
        .be16(at(39), 0x0001)
        .u8(at(41), 0)
        .u8(at(42), 0)
        .u8(at(43), 0)
        .u8(at(44), 0);
    return p;
}

}  // namespace strovik::loggen
