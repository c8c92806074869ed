/*
 * Checks how a nine-byte record header is decoded and how payload lengths follow from the
 * capability bytes and the model. The header cases share one parameterized body, which folds the
 * returned status, the end flag and the tag into a single number, so that one table can hold real
 * tags, clean ends and damage.
 */
#include "core/log/record_stream.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace strovik {
namespace {

struct HeaderCase {
    const char* name;
    std::string bytes;
    int expectedTag;           // the tag byte, or -1 for a clean end, -2 for damage
    const char* expectedText;  // null when the buffer must stay untouched
};

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, ReadsTagAndTimestamp) {
    const HeaderCase& c = GetParam();
    std::istringstream in(c.bytes);
    LogReader reader(in);
    TimestampText text{};
    // The fill shows whether the call touched the buffer: a cut header or a wrong marker must
    // leave all 20 characters as '#'.
    text.fill('#');
    RecordHeader header;
    const LogStatus status = getTimestamp(reader, text, header);
    const int tag = status.outcome == LogOutcome::Damaged ? -2 : header.atEnd ? -1 : header.tag;
    EXPECT_EQ(tag, c.expectedTag);
    if (c.expectedText != nullptr) {
        EXPECT_EQ(std::string(text.data()), c.expectedText);
    } else {
        EXPECT_EQ(std::string(text.data(), text.size()), std::string(20, '#'));
    }
}

// Each nibble is printed as '0' plus its value, with no check for decimal: 0xAF gives ":?" and
// 0x1B gives "1;". The tags 0xFF and 0xFE still expect the full text, because the timestamp before
// them is whole.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    ::testing::Values(HeaderCase{"BcdDate", std::string("\x3C\x12\x05\x03\x14\x22\x10\x3E\x44", 9), 'D',
                                 "2012-05-03 14:22:10"},
                      HeaderCase{"NibblesAboveNine", std::string("\x3C\xAF\x05\x03\x14\x22\x1B\x3E\x42", 9), 'B',
                                 "20:?-05-03 14:22:1;"},
                      HeaderCase{"TagFFReadsAsEnd", std::string("\x3C\x12\x05\x03\x14\x22\x10\x3E\xFF", 9), -1,
                                 "2012-05-03 14:22:10"},
                      HeaderCase{"TagFEReadsAsDamage", std::string("\x3C\x12\x05\x03\x14\x22\x10\x3E\xFE", 9), -2,
                                 "2012-05-03 14:22:10"},
                      HeaderCase{"EmptyStreamIsCleanEnd", std::string(), -1, nullptr},
                      HeaderCase{"CutHeader", std::string("\x3C\x12\x05", 3), -2, nullptr},
                      HeaderCase{"EightBytes", std::string("\x3C\x12\x05\x03\x14\x22\x10\x3E", 8), -2, nullptr},
                      HeaderCase{"BadStartMarker", std::string("\x3D\x12\x05\x03\x14\x22\x10\x3E\x44", 9), -2, nullptr},
                      HeaderCase{"BadEndMarker", std::string("\x3C\x12\x05\x03\x14\x22\x10\x3F\x44", 9), -2, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PayloadLengths, FollowCapabilitiesAndModel) {
    struct Case {
        std::uint8_t byte0;
        int dmcLength;
    };
    // Bit 0x40 gives 17 with or without 0x10, 0x10 alone gives 15, and neither gives 13. 0xEF and
    // 0xAF set all the other bits to show that these change nothing.
    for (const Case c :
         {Case{0x50, 17}, Case{0x40, 17}, Case{0x10, 15}, Case{0x00, 13}, Case{0xEF, 17}, Case{0xAF, 13}}) {
        CapabilitiesInfo caps{};
        caps[0] = c.byte0;
        EXPECT_EQ(dmcPayloadLength(caps), c.dmcLength) << int(c.byte0);
    }
    EXPECT_EQ(bmsPayloadLength(0), 184);
    EXPECT_EQ(bmsPayloadLength(1), 144);
    EXPECT_EQ(bmsPayloadLength(2), 144);
    EXPECT_EQ(firmwareTextCount(0), 8);
    EXPECT_EQ(firmwareTextCount(1), 9);
    EXPECT_EQ(firmwareTextCount(2), 9);
}

}  // namespace
}  // namespace strovik
