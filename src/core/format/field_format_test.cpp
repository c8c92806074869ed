/*
 * Checks the bit-mark texts and the array extremes against tables of worked cases. Each mark test
 * runs the buffer form and the append form on the same value and expects the same text from both.
 * The extremes tests cover ties, empty input and values equal to the start value, where the
 * position must stay as it was.
 */
#include "core/format/field_format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace strovik {
namespace {

struct MarkCase {
    unsigned value;
    const char* text;
};

// The buffer form must write exactly the marks and a terminator, and the
// append form the same marks without one; both are checked per value.
TEST(ConvertHexToBinary, MarksBitsSevenToZeroWithBlankAfterFourth) {
    // 0xA5 is 1010 0101, so its marks read "!.!. .!.!" from bit 7 down.
    const MarkCase cases[] = {
        {0x00, ".... ...."}, {0xFF, "!!!! !!!!"}, {0xA5, "!.!. .!.!"},
        {0x01, ".... ...!"}, {0x80, "!... ...."}, {0x1FF, "!!!! !!!!"},  // only the low 8 bits count
    };
    for (const auto& c : cases) {
        std::array<char, 10> buf;
        // The filler keeps a mark or terminator that was never written from passing as a zero byte
        // already there.
        buf.fill('#');
        convertHexToBinary(buf, c.value);
        EXPECT_STREQ(buf.data(), c.text) << c.value;

        // The leading "x" shows that the append form keeps what the string already holds.
        std::string out = "x";
        appendHexToBinary(out, c.value);
        EXPECT_EQ(out, std::string("x") + c.text) << c.value;
    }
}

TEST(ConvertModuleHexToBinary, SetBitIsItsModuleNumberEachMarkFollowedByBlank) {
    // 0x05 has bits 2 and 0 set, shown as 3 and 1; 0x105 gives the same text because bit 8 is
    // ignored.
    const MarkCase cases[] = {
        {0x00, ". . . . . . . . "}, {0xFF, "8 7 6 5 4 3 2 1 "},  {0x81, "8 . . . . . . 1 "},
        {0x05, ". . . . . 3 . 1 "}, {0x105, ". . . . . 3 . 1 "},
    };
    for (const auto& c : cases) {
        std::array<char, 17> buf;
        buf.fill('#');
        convertModuleHexToBinary(buf, c.value);
        EXPECT_STREQ(buf.data(), c.text) << c.value;

        std::string out;
        appendModuleHexToBinary(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(ConvertCellHexToBinaryReverse, LowestBitFirstSetAsDotClearAsOne) {
    // 0x01 gives ".111" because bit 0 comes first; 0xF0 gives "1111" because only the low four
    // bits count.
    const MarkCase cases[] = {
        {0x00, "1111"}, {0x0F, "...."}, {0x05, ".1.1"}, {0x01, ".111"}, {0x02, "1.11"}, {0xF0, "1111"},
    };
    for (const auto& c : cases) {
        std::array<char, 5> buf;
        buf.fill('#');
        convertCellHexToBinaryReverse(buf, c.value);
        EXPECT_STREQ(buf.data(), c.text) << c.value;

        std::string out;
        appendCellHexToBinaryReverse(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

// Both calls start from positionBefore; the expected positions count from 1.
struct ExtremeCase {
    const char* name;
    std::vector<std::int16_t> values;
    std::uint8_t positionBefore;
    int minPosition;
    std::int16_t minimum;
    int maxPosition;
    std::int16_t maximum;
};

// Position 99 marks "left as the caller put it".
TEST(IntArrayExtremes, FirstStrictlyBetterElementAndUntouchedPosition) {
    const ExtremeCase cases[] = {
        {"repeated minimum keeps the first", {500, 300, 300, 900}, 99, 2, 300, 4, 900},
        {"repeated maximum keeps the first", {7, 9, 9}, 99, 1, 7, 2, 9},
        {"empty array", {}, 99, 99, 32767, 99, -32767},
        {"negative beats zero", {0, -5, 3}, 99, 2, -5, 3, 3},
        {"all 32767 never beats the start", {32767, 32767}, 99, 99, 32767, 1, 32767},
        {"all -32768 never beats the start", {-32768, -32768}, 99, 1, -32768, 99, -32767},
        {"single element", {42}, 0, 1, 42, 1, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t position = c.positionBefore;
        // No case expects an extreme of 0, so a result that was never written fails.
        std::int16_t minimum = 0;
        EXPECT_EQ(getIntArrayMin(c.values, position, &minimum), c.minPosition);
        EXPECT_EQ(position, c.minPosition);
        EXPECT_EQ(minimum, c.minimum);

        // Set again because the minimum search may have changed it: with all -32768 it leaves 1,
        // while the maximum search must leave 99.
        position = c.positionBefore;
        std::int16_t maximum = 0;
        EXPECT_EQ(getIntArrayMax(c.values, position, &maximum), c.maxPosition);
        EXPECT_EQ(position, c.maxPosition);
        EXPECT_EQ(maximum, c.maximum);
    }
}

TEST(IntArrayExtremes, NullExtremePointerStillGivesPosition) {
    const std::vector<std::int16_t> values{4, -2, 8};
    std::uint8_t position = 0;
    EXPECT_EQ(getIntArrayMin(values, position, nullptr), 2);
    // The position still holds 2 from the call before and must be overwritten with 3, the place of
    // 8.
    EXPECT_EQ(getIntArrayMax(values, position, nullptr), 3);
}

}  // namespace
}  // namespace strovik
