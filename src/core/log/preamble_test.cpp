/*
 * Runs the three preamble decoders over short in-memory streams. The cases pin down which bits of
 * capability byte 2 choose the model, how much each decoder consumes, and that a payload cut short
 * is reported as damage.
 */
#include "core/log/preamble.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "testing/log_builder.hpp"

namespace strovik {
namespace {

using testing::Payload;

TEST(Capabilities, ModelFromByteTwo) {
    struct Case {
        std::uint8_t byte2;
        int model;
    };
    // Bit 0 must be set for any model but 0, so 0x06 gives 0. With it, bit 1 or bit 2 is enough
    // for model 2, as 0x03 and 0x05 show; 0xF9 has neither and gives 1 whatever its high bits.
    for (const Case c :
         {Case{0x00, 0}, Case{0x01, 1}, Case{0x03, 2}, Case{0x05, 2}, Case{0x07, 2}, Case{0x06, 0}, Case{0xF9, 1}}) {
        std::istringstream in(std::string(16, '\0').replace(2, 1, 1, static_cast<char>(c.byte2)));
        LogReader reader(in);
        CapabilitiesInfo caps{};
        // Not a valid model, so a decoder that failed to set it would be noticed.
        int model = -7;
        ASSERT_EQ(getCapabilitiesInfo(reader, caps, model).outcome, LogOutcome::Ok);
        EXPECT_EQ(model, c.model) << int(c.byte2);
        EXPECT_EQ(caps[2], c.byte2);
    }
}

TEST(Capabilities, ShortRecordKeepsModel) {
    // Byte 2 is present and would select model 1, but one byte of the 16 is missing, so the model
    // has to stay 2.
    std::istringstream in(std::string(15, '\x01'));
    LogReader reader(in);
    CapabilitiesInfo caps{};
    int model = 2;
    EXPECT_EQ(getCapabilitiesInfo(reader, caps, model).outcome, LogOutcome::Damaged);
    EXPECT_EQ(model, 2);
}

TEST(Vin, KeepsSeventeenCharacters) {
    std::istringstream in("ABCDEFGHJKLMNPRSTU");
    LogReader reader(in);
    VinText vin{};
    ASSERT_EQ(getLogVinNumber(reader, vin).outcome, LogOutcome::Ok);
    EXPECT_EQ(vin.view(), "ABCDEFGHJKLMNPRST");
    EXPECT_EQ(reader.get(), -1) << "all 18 bytes are consumed";
}

TEST(Vin, EmbeddedZeroShortensText) {
    // Offset 5 is left zero, and the view ends there although later characters follow.
    const Payload p = Payload(18).text(0, "ABCDE").text(6, "GHJKLMNPRSTU");
    std::istringstream in(std::string(p.bytes().begin(), p.bytes().end()));
    LogReader reader(in);
    VinText vin{};
    ASSERT_EQ(getLogVinNumber(reader, vin).outcome, LogOutcome::Ok);
    EXPECT_EQ(vin.view(), "ABCDE");
}

TEST(Vin, ShortRecordIsDamage) {
    // All 17 kept characters are there; the missing 18th byte alone makes it damage.
    std::istringstream in("ABCDEFGHJKLMNPRST");
    LogReader reader(in);
    VinText vin{};
    EXPECT_EQ(getLogVinNumber(reader, vin).outcome, LogOutcome::Damaged);
}

TEST(Firmware, TextCountFollowsModel) {
    const std::string bytes = "AAAAAAAABBBBBBBBCCCCCCCCDDDDDDDDEEEEEEEEFFFFFFFFGGGGGGGGHHHHHHHHIIIIIIII";
    {
        std::istringstream in(bytes);
        LogReader reader(in);
        FirmwareInfo fw{};
        ASSERT_EQ(getFirmwareInfo(reader, 1, fw).outcome, LogOutcome::Ok);
        EXPECT_STREQ(fw[0].data(), "AAAAAAAA");
        EXPECT_STREQ(fw[8].data(), "IIIIIIII");
        EXPECT_EQ(reader.get(), -1);
    }
    {
        // Read as model 0 the same record consumes only 64 bytes.
        std::istringstream in(bytes);
        LogReader reader(in);
        FirmwareInfo fw{};
        ASSERT_EQ(getFirmwareInfo(reader, 0, fw).outcome, LogOutcome::Ok);
        EXPECT_STREQ(fw[7].data(), "HHHHHHHH");
        EXPECT_EQ(fw[8][0], '\0');
        EXPECT_EQ(reader.get(), 'I');
    }
    {
        // 70 bytes hold eight whole texts and 6 bytes of the ninth, which model 2 needs.
        std::istringstream in(bytes.substr(0, 70));
        LogReader reader(in);
        FirmwareInfo fw{};
        EXPECT_EQ(getFirmwareInfo(reader, 2, fw).outcome, LogOutcome::Damaged);
    }
}

}  // namespace
}  // namespace strovik
