/*
 * These tests hold the formatters to the C library's own output: most build a text with the
 * function under test and compare it with snprintf's for the same value, width and precision.
 * Short tables of literal texts cover special values, hex and CSV quoting. The random tests use
 * fixed seeds, so a failing value comes up again on the next run. Functions that write at a raw
 * pointer are run inside a buffer filled with '#', which shows a write before the cell.
 */
#include "core/format/number_format.hpp"

#include "core/format/fixed_point_cells.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace strovik {
namespace {

std::string fixed(double v, int width, int precision) {
    std::string out;
    appendFixed(out, v, width, precision);
    return out;
}

// The buffer holds the longest double, 309 integer digits with sign, point and decimals. A program
// starts in the C locale, so the point is a dot here as well.
std::string printfFixed(double v, int width, int precision) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%*.*f", width, precision, v);
    return buf;
}

TEST(NumberFormat, FixedSpellsSignsAndSpecialValuesAsPrintf) {
    struct Case {
        double value;
        int width, precision;
        const char* text;
    };
    // The ties show rounding to even in both directions: 0.125 at 2 decimals is 12.5 hundredths
    // and goes down to 12, 0.375 is 37.5 and goes up to 38.
    const Case cases[] = {
        {-0.0, 6, 2, " -0.00"},
        {0.0, 6, 2, "  0.00"},
        {0.125, 0, 2, "0.12"},  // exact half of the binary value: to even
        {0.375, 0, 2, "0.38"},
        {2.5, 0, 0, "2"},
        {12.125, 12, 2, "       12.12"},
        {-1.5, 8, 2, "   -1.50"},
        {65.535, 5, 3, "65.535"},  // the width is a minimum
        {std::numeric_limits<double>::quiet_NaN(), 6, 2, "   nan"},
        {-std::numeric_limits<double>::quiet_NaN(), 6, 2, "  -nan"},
        {std::numeric_limits<double>::infinity(), 5, 1, "  inf"},
        {-std::numeric_limits<double>::infinity(), 5, 1, " -inf"},
        {3.4028234663852886e38, 12, 2, "340282346638528859811704183484516925440.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixed(c.value, c.width, c.precision), c.text) << c.value;
}

TEST(NumberFormat, FixedAgreesWithPrintfOverManyValues) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::uniform_int_distribution<int> precisions(0, 3);
    for (int i = 0; i < 20000; ++i) {
        // Include values on exact binary halves, which printf rounds to even.
        const double v = (i % 2) ? wide(rng) : std::round(wide(rng) * 8.0) / 8.0 / 100.0;
        const int p = precisions(rng);
        // A fatal assertion ends the test at the first mismatch instead of reporting thousands.
        ASSERT_EQ(fixed(v, 8, p), printfFixed(v, 8, p)) << v;
    }
}

// The shapes the columns produce (raw counts scaled by a power of ten,
// single-precision values widened, products of small integers), and the
// edges of the exact integer conversion: tiny and subnormal values, and
// magnitudes around where m * 10^precision stops fitting 64 bits.
TEST(NumberFormat, FixedAgreesWithPrintfOverColumnShapesAndEdges) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> raw(-70000, 70000);
    std::uniform_int_distribution<int> precisions(0, 3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The range runs past both ends on purpose: at -1080 the result underflows to a signed zero,
    // near -1074 it is subnormal, and at 70 it can exceed 64 bits.
    std::uniform_int_distribution<int> exponents(-1080, 70);
    // ASSERT_EQ returns from the lambda only, so a mismatch is recorded and the loop goes on with
    // the next check.
    const auto check = [](double v, int width, int precision) {
        ASSERT_EQ(fixed(v, width, precision), printfFixed(v, width, precision)) << v << " %." << precision;
    };
    for (int i = 0; i < 20000; ++i) {
        const int n = raw(rng);
        const int p = precisions(rng);
        check(n / 10.0, 4, p);
        check(n / 100.0, 8, p);
        check(n / 1000.0, 5, p);
        check(n / 2.55, 6, p);
        check(static_cast<double>(n) * 0.001, 6, p);
        check(static_cast<double>(static_cast<float>(unit(rng) * 1e5)), 12, p);
        check(std::ldexp(unit(rng), exponents(rng)), 0, p);
    }
    // Among these are the smallest subnormal 2^-1074, the smallest normal 2^-1022, the integers
    // 2^53 - 1 and 2^53, and 2^64, the first value beyond 64 bits.
    for (const double v : {std::ldexp(1.0, -1074), -std::ldexp(1.0, -1074), std::ldexp(1.0, -1022), 0.0005, -0.0005,
                           0.00049999999999999995, 0.004999999999999999, 9007199254740991.0, 9007199254740992.0,
                           9223372036854775.0, 1e16, 1.8446744073709552e19, -1e300, std::numeric_limits<double>::max()})
        for (int p = 0; p <= 3; ++p) check(v, 6, p);
}

TEST(NumberFormat, DecimalIsTheFixedFormOfTheScaledQuotient) {
    const double divisors[] = {1.0, 10.0, 100.0, 1000.0};
    for (int decimals = 0; decimals <= 3; ++decimals) {
        // Runs through each integer of the range, so that every pattern of low digits, the carry
        // into a new digit and the change of sign all occur at each count of decimals.
        for (long long n = -70000; n <= 70000; ++n) {
            std::string out;
            appendDecimal(out, n, decimals, 8);
            const double quotient = static_cast<double>(n) / divisors[decimals];
            ASSERT_EQ(out, printfFixed(quotient, 8, decimals)) << n << " / " << divisors[decimals];
        }
    }
    // The least value is written as a subtraction because the literal 2147483648 does not fit int,
    // and the braced list needs one common type.
    for (const std::int32_t n : {0, 7, -7, 65535, -32768, 2147483647, -2147483647 - 1}) {
        for (int decimals = 0; decimals <= 3; ++decimals) {
            for (int width : {0, 5, 8, 16}) {
                std::string expected;
                appendDecimal(expected, n, decimals, width);
                // Four marks stand before the cell and four lie beyond the promised room.
                std::array<char, kDecimalRoom + 8> buf;
                buf.fill('#');
                char* end = writeDecimal(buf.data() + 4, n, decimals, width);
                EXPECT_EQ(std::string(buf.data() + 4, end), expected);
                // Digits are written right to left, so a length counted too short or a wrong start
                // would show here first.
                EXPECT_EQ(std::string(buf.data(), 4), "####") << "nothing before the cell";
            }
        }
    }
    // The last value is the greatest magnitude that appendFixedPoint still sends to its 32-bit
    // writer.
    for (const long long n : {2147483647LL, -2147483648LL, 4294967295LL}) {
        std::string out;
        appendDecimal(out, n, 3, 0);
        EXPECT_EQ(out, printfFixed(static_cast<double>(n) / 1000.0, 0, 3));
    }
}

// The inline cell writers of the hot groups: every width the columns use,
// values across the one-, two- and three-group integer parts and beyond.
template <int Decimals>
void checkCellWriters(std::mt19937_64& rng) {
    const double divisor = std::pow(10.0, Decimals);
    std::uniform_real_distribution<double> wide(-2e7, 2e7);
    // Hands the writer a position four characters in and returns what lies between it and the
    // returned end. The room is kFixedRoom because the largest doubles go through here too.
    const auto written = [](auto write) {
        std::array<char, kFixedRoom + 8> buf;
        buf.fill('#');
        char* end = write(buf.data() + 4);
        EXPECT_EQ(std::string(buf.data(), 4), "####") << "nothing before the cell";
        return std::string(buf.data() + 4, end);
    };
    for (const int width : {0, 4, 5, 6, 8, 12, 16}) {
        // The step 997 shares no factor with 10, so the last digits keep changing while the values
        // cross zero, one thousand and one million on both sides.
        for (std::int32_t n = -1200000; n <= 1200000; n += 997) {
            ASSERT_EQ(written([&](char* at) { return putDecimal<Decimals>(at, n, width); }),
                      printfFixed(n / divisor, width, Decimals))
                << n << " width " << width;
        }
        // Pairs on either side of a new group of three digits, then the two ends of the 32-bit
        // range.
        for (const std::int32_t n : {0, 999, 1000, 999999, 1000000, 2147483647, -2147483647 - 1}) {
            ASSERT_EQ(written([&](char* at) { return putDecimal<Decimals>(at, n, width); }),
                      printfFixed(n / divisor, width, Decimals))
                << n << " width " << width;
        }
        for (int i = 0; i < 2000; ++i) {
            const double v = (i % 2) ? wide(rng) : std::round(wide(rng) * 8.0) / 8.0 / 1000.0;
            ASSERT_EQ(written([&](char* at) { return putFixed<Decimals>(at, v, width); }),
                      printfFixed(v, width, Decimals))
                << v << " width " << width;
        }
        // The last value, scaled back by the divisor, lies half a unit above 4294967295, the
        // greatest 32-bit magnitude.
        for (const double v : {-0.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(),
                               3.4028234663852886e38, -std::numeric_limits<double>::max(), 4294967295.5 / divisor})
            ASSERT_EQ(written([&](char* at) { return putFixed<Decimals>(at, v, width); }),
                      printfFixed(v, width, Decimals))
                << v << " width " << width;
    }
}

TEST(NumberFormat, InlineCellWritersAgreeWithPrintf) {
    // One generator serves all four calls, so each count of decimals gets different random values,
    // and reordering the calls changes them.
    std::mt19937_64 rng(11);
    checkCellWriters<0>(rng);
    checkCellWriters<1>(rng);
    checkCellWriters<2>(rng);
    checkCellWriters<3>(rng);
}

TEST(NumberFormat, IntegersAndHex) {
    // All results gather in one string with bars between them, which also shows that each call
    // appends and leaves the earlier text alone.
    std::string out;
    appendInt(out, -56);
    out.push_back('|');
    appendInt(out, 4294967295LL);
    out.push_back('|');
    out.append("0x");
    appendHex(out, 0x1002C, 8);
    out.push_back('|');
    appendHex(out, 0xAB, 2);
    out.push_back('|');
    appendHex(out, 0x1234, 2);
    out.push_back('|');
    appendZeroPadded(out, 4, 2);
    out.push_back('|');
    appendZeroPadded(out, 255, 2);
    out.push_back('|');
    appendInt(out, std::numeric_limits<long long>::min());
    out.push_back('|');
    appendInt(out, 0);
    out.push_back('|');
    appendHex(out, 0, 0);
    out.push_back('|');
    // Asking for more digits than 64 bits can fill gives 24 zeros before the 16 digits.
    appendHex(out, 0xFFFFFFFFFFFFFFFFULL, 40);
    out.push_back('|');
    appendZeroPadded(out, 0, 3);
    EXPECT_EQ(out,
              "-56|4294967295|0x0001002c|ab|1234|04|255|-9223372036854775808|0|0|"
              "000000000000000000000000ffffffffffffffff|000");
}

TEST(NumberFormat, IntegersOfEveryLengthAgreeWithPrintf) {
    unsigned long long power = 1;
    for (int digits = 1; digits <= 20; ++digits) {
        // For power 100 these are 99, 100, 101 and 909. In the last round power * 9 wraps modulo
        // 2^64, which is defined for unsigned values, and both sides still format the same v.
        for (const unsigned long long v : {power - 1, power, power + 1, power * 9 / 10 * 10 + 9}) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "%llu", v);
            std::string out;
            appendZeroPadded(out, v, 0);
            EXPECT_EQ(out, expected);
            // Only values up to the greatest long long can be converted and negated here.
            if (v <= 9223372036854775807ULL) {
                out.clear();
                appendInt(out, -static_cast<long long>(v));
                // Negating zero gives zero again, which prints without a sign.
                std::string negative = v == 0 ? "" : "-";
                negative.append(expected);
                EXPECT_EQ(out, negative);
            }
        }
        // The last round already holds 10^19; another factor of 10 would not fit 64 bits.
        if (digits < 20) power *= 10;
    }
}

// With "," for the CSV and ";" for the CSV of decimal-comma spreadsheets:
// a text is quoted for its own separator only.
TEST(NumberFormat, TextCellsAreQuotedOnlyWhenNeeded) {
    struct Case {
        char separator;
        const char* in;
        const char* out;
    };
    // A comma and a semicolon trade places between the two halves of the table, while a double
    // quote or a line feed forces quoting under both separators. An empty text stays empty instead
    // of becoming a pair of quotes.
    const Case cases[] = {
        {',', "plain text ", "plain text "},
        {',', "", ""},
        {',', "Dash not connected, or not working", "\"Dash not connected, or not working\""},
        {',', "say \"hi\"", "\"say \"\"hi\"\"\""},
        {',', "line\nbreak", "\"line\nbreak\""},
        {',', "cr\rhere", "\"cr\rhere\""},
        {',', "20XX;", "20XX;"},
        {';', "Dash not connected, or not working", "Dash not connected, or not working"},
        {';', "20XX;", "\"20XX;\""},
        {';', "say \"hi\"", "\"say \"\"hi\"\"\""},
        {';', "line\nbreak", "\"line\nbreak\""},
        {';', "", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        appendCsvText(out, c.in, c.separator);
        EXPECT_EQ(out, c.out) << c.separator << " " << c.in;
    }
}

}  // namespace
}  // namespace strovik
