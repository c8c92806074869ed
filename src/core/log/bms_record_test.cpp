/*
 * Checks the battery decoder against payloads built byte by byte for the three models. The
 * decode() helper can put a marker byte after the payload and reads one byte once the decoder is
 * done, so a test sees both the outcome and whether exactly the payload was taken. Destinations
 * that start at zero show where values land; those filled beforehand show what a model's layout
 * leaves alone. The module counts, cell counts and lengths are written out here and not taken from
 * the decoder's own functions, so an error there cannot hide itself.
 */
#include "core/log/bms_record.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "testing/log_builder.hpp"

namespace strovik {
namespace {

using testing::Payload;

constexpr std::uint8_t kModelSelect = 0x01;  // capability byte 2

std::size_t payloadLength(int model) { return model == 0 ? 184 : 144; }

CapabilitiesInfo capsWithByte2(std::uint8_t byte2) {
    CapabilitiesInfo caps{};
    // Only byte 2 is set: the rest stay zero, so the tests vary nothing else of the capabilities.
    caps[2] = byte2;
    return caps;
}

// The capability bit that goes with each model in a well-formed file.
std::uint8_t matchingByte2(int model) { return model == 0 ? 0 : (model == 1 ? kModelSelect : kModelSelect | 0x02); }

struct Decoded {
    LogOutcome result;
    int nextByte;  // what the stream yields after the decoder: -1 at its end
};

// Decodes `payload` followed by one marker byte, so that the test sees
// whether the decoder took exactly its payload.
Decoded decode(const Payload& payload, int model, std::uint8_t capsByte2, BmsInfo& dest, bool withMarker = true) {
    std::string bytes(payload.bytes().begin(), payload.bytes().end());
    // Without the marker the stream ends with the payload, which is how the truncation test sees
    // that nothing is left.
    if (withMarker) bytes.push_back('\x77');
    std::istringstream in(bytes);
    LogReader log(in);
    const LogOutcome result = getBMSInfo(log, model, capsWithByte2(capsByte2), dest).outcome;
    return {result, log.get()};
}

// Frames 0 to 4 carry the same fields in every model, apart from where the
// model's module count puts the BQ116 minimum.
TEST(GetBMSInfo, CommonFramesSitAtTheSameBytesInEveryModel) {
    for (int model : {0, 1, 2}) {
        SCOPED_TRACE(model);
        const std::size_t modules = model == 1 ? 2 : (model == 2 ? 7 : 6);
        Payload p(payloadLength(model));
        // Eight distinct values for every model: model 1 takes 0x10 and 0x11 as modules and 0x12
        // as the minimum, and must ignore the other five.
        for (std::size_t m = 0; m < 8; ++m) p.u8(m, static_cast<std::uint8_t>(0x10 + m));
        p.u8(8, 87).u8(9, 0x06).u8(10, 0xA1).u8(11, 0xA2).u8(12, 0xA3).u8(13, 3).u8(14, 4).u8(15, 0xA4);
        // The current carries its offset of 0x8000, leaving 1234. The regen limit is 0x2C and 0x01
        // around the contactor byte: 0x012C = 300.
        p.u8(16, 150).le16(17, 0x8000 + 1234).le16(19, 300).u8(21, 0x2C).u8(22, 0x1B).u8(23, 0x01);
        p.u8(24, 12).le16(25, 0x1A2).u8(27, 0x04).u8(28, 9);
        p.u8(32, 71).u8(33, 67).le16(36, 3368).le16(38, 3351);

        BmsInfo b{};
        const Decoded d = decode(p, model, matchingByte2(model), b);
        ASSERT_EQ(d.result, LogOutcome::Ok);
        EXPECT_EQ(d.nextByte, 0x77);

        for (std::size_t m = 0; m < modules; ++m) EXPECT_EQ(b.moduleSoc[m], 0x10 + m) << m;
        for (std::size_t m = modules; m < 8; ++m) EXPECT_EQ(b.moduleSoc[m], 0) << m;
        EXPECT_EQ(b.bqMinSoc, 0x10 + modules);
        EXPECT_EQ(b.bmsMinSoc, 87);
        EXPECT_EQ(b.bmsMode, 0x06);
        EXPECT_EQ(b.bmsFaults, (std::array<std::uint8_t, 4>{0xA1, 0xA2, 0xA3, 0xA4}));
        EXPECT_EQ(b.debug1, 3);
        EXPECT_EQ(b.debug2, 4);
        EXPECT_EQ(b.batteryCurrent, 1234);
        EXPECT_EQ(b.maxDischargeCurrent, 300);
        EXPECT_EQ(b.maxRegenCurrent, 300);  // low byte 5, high byte 7
        EXPECT_EQ(b.contactorStatus, 0x1B);
        EXPECT_EQ(b.chargeCurrentSetpoint, 12);
        EXPECT_EQ(b.chargeVoltageSetpoint, 0x1A2);
        EXPECT_EQ(b.endOfCharge, 1);
        EXPECT_EQ(b.interBalanceRequestNumber, 9);
        EXPECT_EQ(b.maxTemperature, 31);
        EXPECT_EQ(b.minTemperature, 27);
        EXPECT_EQ(b.highCellMillivolts, 3368);
        EXPECT_EQ(b.lowCellMillivolts, 3351);
    }
}

TEST(GetBMSInfo, ModelZeroLayout) {
    Payload p(184);
    // Model 0 has other places for these fields, so none of the three values may turn up in the
    // result.
    p.u8(29, 0xE1).u8(30, 0xE2).u8(31, 0xE3);  // models 1 and 2 only
    p.u8(40, 0x21);
    p.u8(48, 2).u8(49, 5).u8(50, 17).u8(51, 1).u8(52, 3).text(53, "ABC");
    for (std::size_t m = 0; m < 6; ++m) p.u8(56 + m, static_cast<std::uint8_t>(m + 1));
    for (std::size_t c = 0; c < 24; ++c) p.be16(64 + 2 * c, static_cast<std::uint16_t>(3300 + c));
    // Replaces the 3300 of cell 0. Read the wrong way round it would be 0x00F0, and as a signed
    // value it would be negative.
    p.be16(64, 0xF000);  // high byte first
    // The cast stores two's complement: -150 becomes 0xFF6A, which the decoder must turn back into
    // a negative.
    for (std::size_t m = 0; m < 6; ++m) p.be16(112 + 2 * m, static_cast<std::uint16_t>(-150 - static_cast<int>(m)));
    // Four different bytes, so a wrong order in the 32-bit value shows.
    p.u8(128, 0x3F).be32(136, 0x01020304);
    p.fill(144, 8, 0xEE);  // frame 18 is not used
    for (std::size_t m = 0; m < 6; ++m) {
        // In hundredths of a degree: 2500 is 25.00 C and the -600 below is -6.00 C, so both signs
        // are covered.
        p.be16(152 + 2 * m, static_cast<std::uint16_t>(2500 + m));
        p.be16(168 + 2 * m, static_cast<std::uint16_t>(-600 - static_cast<int>(m)));
    }

    BmsInfo b{};
    const Decoded d = decode(p, 0, 0, b);
    ASSERT_EQ(d.result, LogOutcome::Ok);
    EXPECT_EQ(d.nextByte, 0x77);

    EXPECT_EQ(b.moduleInterbalanceActive, 0x21);
    EXPECT_EQ(b.firmwareRev, (std::array<std::uint8_t, 3>{2, 5, 17}));
    EXPECT_EQ(b.highVoltage, 1);
    EXPECT_EQ(b.hardwareRev, 3);
    EXPECT_EQ(b.customerCode, (std::array<char, 3>{'A', 'B', 'C'}));
    EXPECT_EQ(b.moduleIntrabalanceActive, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(b.cellMillivolts[0], 0xF000);
    for (std::size_t c = 1; c < 24; ++c) EXPECT_EQ(b.cellMillivolts[c], 3300 + c) << c;
    for (std::size_t c = 24; c < 28; ++c) EXPECT_EQ(b.cellMillivolts[c], 0) << c;
    for (std::size_t m = 0; m < 6; ++m) {
        EXPECT_EQ(b.moduleCurrent[m], -150 - static_cast<int>(m)) << m;
        EXPECT_EQ(b.pcbaTemperature[m], 2500 + static_cast<int>(m)) << m;
        EXPECT_EQ(b.cellTemperature[m], -600 - static_cast<int>(m)) << m;
    }
    EXPECT_EQ(b.moduleExists, 0x3F);
    EXPECT_EQ(b.insulationResistance, 0x01020304u);
}

TEST(GetBMSInfo, ModelOneAndTwoLayout) {
    for (int model : {1, 2}) {
        SCOPED_TRACE(model);
        const std::size_t modules = model == 1 ? 2 : 7;
        const std::size_t cells = model == 1 ? 24 : 28;
        Payload p(144);
        p.u8(29, 0x7F).u8(30, 0x41).u8(31, 0x03);
        // The customer code is three plain characters without a terminator: here the third is
        // itself a zero byte, and is kept as one.
        p.u8(40, 1).u8(41, 10).u8(42, 255).u8(43, 0).u8(44, 7).text(45, "QZ").u8(47, 0);
        for (std::size_t c = 0; c < cells; ++c) p.be16(48 + 2 * c, static_cast<std::uint16_t>(3600 + c));
        for (std::size_t m = 0; m < modules; ++m) {
            p.be16(112 + 2 * m, static_cast<std::uint16_t>(1000 + m));
            // Module 0 holds 61 and 59, one degree above and below the offset of 60, so the
            // results run up from 100 and down from -100.
            p.u8(128 + m, static_cast<std::uint8_t>(61 + m));
            p.u8(136 + m, static_cast<std::uint8_t>(59 - m));
        }

        BmsInfo b{};
        const Decoded d = decode(p, model, matchingByte2(model), b);
        ASSERT_EQ(d.result, LogOutcome::Ok);
        EXPECT_EQ(d.nextByte, 0x77);

        EXPECT_EQ(b.moduleExists, 0x7F);
        EXPECT_EQ(b.moduleInterbalanceActive, 0x41);
        // One byte here fills only the first entry; model 0 has one for each module.
        EXPECT_EQ(b.moduleIntrabalanceActive, (std::array<std::uint8_t, 6>{0x03, 0, 0, 0, 0, 0}));
        EXPECT_EQ(b.firmwareRev, (std::array<std::uint8_t, 3>{1, 10, 255}));
        EXPECT_EQ(b.highVoltage, 0);
        EXPECT_EQ(b.hardwareRev, 7);
        EXPECT_EQ(b.customerCode, (std::array<char, 3>{'Q', 'Z', '\0'}));
        for (std::size_t c = 0; c < cells; ++c) EXPECT_EQ(b.cellMillivolts[c], 3600 + c) << c;
        for (std::size_t c = cells; c < 28; ++c) EXPECT_EQ(b.cellMillivolts[c], 0) << c;
        for (std::size_t m = 0; m < modules; ++m) {
            const int i = static_cast<int>(m);
            EXPECT_EQ(b.moduleCurrent[m], 1000 + i) << m;
            EXPECT_EQ(b.pcbaTemperature[m], 100 + 100 * i) << m;  // byte - 60, in hundredths
            EXPECT_EQ(b.cellTemperature[m], -100 - 100 * i) << m;
        }
        // Only model 0's layout writes this, so it keeps its initial zero.
        EXPECT_EQ(b.insulationResistance, 0u);
    }
}

// The capability bit, not the model, decides whether the voltage byte is
// doubled: a file without an 'I' record reads with the bit clear.
TEST(GetBMSInfo, VoltageIsDoubledWhenModelSelectIsClear) {
    struct Case {
        int model;
        std::uint8_t capsByte2;
        std::uint8_t raw;
        std::uint16_t volts;
    };
    // Models 0 and 1 appear with the bit both set and clear, which separates the bit's effect from
    // the model's. 255 doubled is 510, too large for the byte it came from.
    const Case cases[] = {
        {0, 0, 200, 400},    {1, kModelSelect, 200, 200}, {2, kModelSelect | 0x04, 200, 200},
        {1, 0, 200, 400},    {0, kModelSelect, 200, 200}, {0, 0, 255, 510},
        {1, 0x06, 100, 200},  // variant bits alone do not count
    };
    for (const auto& c : cases) {
        BmsInfo b{};
        ASSERT_EQ(decode(Payload(payloadLength(c.model)).u8(16, c.raw), c.model, c.capsByte2, b).result,
                  LogOutcome::Ok);
        EXPECT_EQ(b.batteryVoltage, c.volts) << c.model << " caps " << int{c.capsByte2} << " raw " << int{c.raw};
    }
}

TEST(GetBMSInfo, CurrentIsLittleEndianOffsetBy32768) {
    struct Case {
        std::uint8_t low, high;
        std::int16_t amps;
    };
    // The raw values 0x0000 and 0xFFFF reach both ends of the signed 16-bit range; 0x7FCC is 32716
    // - 32768 = -52.
    const Case cases[] = {
        {0x00, 0x80, 0},      {0x01, 0x80, 1},     {0xFF, 0x7F, -1},
        {0x00, 0x00, -32768}, {0xFF, 0xFF, 32767}, {0xCC, 0x7F, -52},
    };
    for (const auto& c : cases) {
        BmsInfo b{};
        ASSERT_EQ(decode(Payload(184).u8(17, c.low).u8(18, c.high), 0, 0, b).result, LogOutcome::Ok);
        EXPECT_EQ(b.batteryCurrent, c.amps) << int{c.low} << " " << int{c.high};
    }
}

TEST(GetBMSInfo, RegenLimitSkipsTheContactorByte) {
    BmsInfo b{};
    // Taking bytes 21 and 22 as the pair would give 0xAA2C = 43564 instead of 0x012C = 300.
    ASSERT_EQ(decode(Payload(184).u8(21, 0x2C).u8(22, 0xAA).u8(23, 0x01), 0, 0, b).result, LogOutcome::Ok);
    EXPECT_EQ(b.maxRegenCurrent, 300);
    EXPECT_EQ(b.contactorStatus, 0xAA);
}

TEST(GetBMSInfo, EndOfChargeIsBitTwoOnly) {
    // 0xFB has every bit but bit 2, so another bit taken for the flag would fail.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0x04, 1}, {0xFB, 0}, {0xFF, 1}, {0x00, 0}};
    for (const auto& [raw, flag] : cases) {
        BmsInfo b{};
        ASSERT_EQ(decode(Payload(144).u8(27, raw), 1, kModelSelect, b).result, LogOutcome::Ok);
        EXPECT_EQ(b.endOfCharge, flag) << int{raw};
    }
}

TEST(GetBMSInfo, TemperatureEncodings) {
    // Pack extremes: the byte less 40, in every model.
    for (const auto& [raw, celsius] : {std::pair{0, -40}, std::pair{40, 0}, std::pair{255, 215}}) {
        BmsInfo b{};
        ASSERT_EQ(
            decode(Payload(184).u8(32, static_cast<std::uint8_t>(raw)).u8(33, static_cast<std::uint8_t>(raw)), 0, 0, b)
                .result,
            LogOutcome::Ok);
        // 255 - 40 = 215 does not fit a signed byte, so the field must be wider than its source.
        EXPECT_EQ(b.maxTemperature, celsius) << raw;
        EXPECT_EQ(b.minTemperature, celsius) << raw;
    }
    // Models 1 and 2: one byte per module, less 60, kept in hundredths.
    for (const auto& [raw, hundredths] :
         {std::pair{61, 100}, std::pair{60, 0}, std::pair{0, -6000}, std::pair{255, 19500}}) {
        BmsInfo b{};
        Payload p(144);
        // Bytes 129 and 137 belong to module 1, the second of model 1's two, so the step from
        // module to module is tested as well.
        p.u8(129, static_cast<std::uint8_t>(raw)).u8(137, static_cast<std::uint8_t>(raw));
        ASSERT_EQ(decode(p, 1, kModelSelect, b).result, LogOutcome::Ok);
        EXPECT_EQ(b.pcbaTemperature[1], hundredths) << raw;
        EXPECT_EQ(b.cellTemperature[1], hundredths) << raw;
    }
    // Model 0: signed big-endian hundredths.
    BmsInfo b{};
    // 0xFF38 is -200. Byte 178 is 168 + 2 * 5, the last module's cell temperature, here at the
    // lowest value a signed 16-bit field holds.
    ASSERT_EQ(decode(Payload(184).be16(152, 0xFF38).be16(178, 0x8000), 0, 0, b).result, LogOutcome::Ok);
    EXPECT_EQ(b.pcbaTemperature[0], -200);
    EXPECT_EQ(b.cellTemperature[5], -32768);
}

// A model-1 record knows only two modules and 24 cells; everything beyond
// its layout keeps what the destination held before.
TEST(GetBMSInfo, FieldsOutsideTheModelsLayoutKeepTheirValues) {
    for (int model : {0, 1, 2}) {
        SCOPED_TRACE(model);
        const std::size_t modules = model == 1 ? 2 : (model == 2 ? 7 : 6);
        const std::size_t cells = model == 2 ? 28 : 24;
        BmsInfo b{};
        // The payload below is all zeros, so these entries read 0 where the decoder wrote and keep
        // their filler where it did not.
        b.moduleSoc.fill(0xAB);
        b.cellMillivolts.fill(0xABCD);
        b.moduleCurrent.fill(-7);
        b.pcbaTemperature.fill(-8);
        b.cellTemperature.fill(-9);
        b.moduleIntrabalanceActive.fill(0xAB);
        b.insulationResistance = 777;

        ASSERT_EQ(decode(Payload(payloadLength(model)), model, matchingByte2(model), b).result, LogOutcome::Ok);

        // bqMinSoc sits at byte M of frame 0, so entry M of moduleSoc is
        // never written either.
        for (std::size_t m = modules; m < 8; ++m) {
            EXPECT_EQ(b.moduleSoc[m], 0xAB) << m;
            EXPECT_EQ(b.moduleCurrent[m], -7) << m;
            EXPECT_EQ(b.pcbaTemperature[m], -8) << m;
            EXPECT_EQ(b.cellTemperature[m], -9) << m;
        }
        for (std::size_t c = cells; c < 28; ++c) EXPECT_EQ(b.cellMillivolts[c], 0xABCD) << c;
        // The last entry inside the layout did change, so the limits are exact and the decoder did
        // write.
        EXPECT_EQ(b.cellMillivolts[cells - 1], 0);
        EXPECT_EQ(b.moduleSoc[modules - 1], 0);
        if (model == 0) {
            EXPECT_EQ(b.insulationResistance, 0u);
            EXPECT_EQ(b.moduleIntrabalanceActive[5], 0);
        } else {
            EXPECT_EQ(b.insulationResistance, 777u);
            // Models 1 and 2 carry one byte for this array, so only entry 0 is cleared.
            EXPECT_EQ(b.moduleIntrabalanceActive[0], 0);
            for (std::size_t m = 1; m < 6; ++m) EXPECT_EQ(b.moduleIntrabalanceActive[m], 0xAB) << m;
        }
    }
}

TEST(GetBMSInfo, TruncatedRecordConsumesTheRestAndLeavesDestinationAlone) {
    for (int model : {0, 1, 2}) {
        // One byte short, 60 short and nothing at all: for model 0 that leaves 183, 124 and 0
        // bytes, for the others 143, 84 and 0.
        for (std::size_t cut : {std::size_t{1}, std::size_t{60}, payloadLength(model)}) {
            SCOPED_TRACE(::testing::Message() << "model " << model << " cut " << cut);
            BmsInfo dest{};
            dest.bmsMinSoc = 42;
            dest.batteryVoltage = 404;
            dest.cellMillivolts.fill(3360);
            BmsInfo before;
            // A byte copy takes any padding along, which a plain assignment need not do, so the
            // memcmp below compares like with like.
            std::memcpy(&before, &dest, sizeof before);

            Payload p(payloadLength(model) - cut);
            // The filler decodes to values other than those set above, so a write to them would
            // show.
            p.fill(0, p.size(), 0x5A);
            const Decoded d = decode(p, model, matchingByte2(model), dest, false);
            EXPECT_EQ(d.result, LogOutcome::Damaged);
            EXPECT_EQ(d.nextByte, -1);
            EXPECT_EQ(std::memcmp(&before, &dest, sizeof dest), 0);
        }
    }
}

}  // namespace
}  // namespace strovik
