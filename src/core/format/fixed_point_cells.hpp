#pragma once
// The hot number cells, inline: "%<width>.<D>f" of a 32-bit count over 10^D
// (putDecimal) and of a double (putFixed), for column groups that write
// their cells straight into a buffer of their own. Same text as
// writeDecimal and writeFixed (number_format.hpp), which they fall back on
// for the rare long cell; the same room rules apply (kDecimalRoom after
// `at` for putDecimal, kFixedRoom for putFixed, width at most 16). They pay
// in BM_RowPlain and BM_RowCachedChanging, where the drive-controller and
// battery cells are formatted at every row.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/format/number_format.hpp"

#if defined(__GNUC__)
#define STROVIK_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define STROVIK_ALWAYS_INLINE inline
#endif

namespace strovik {

namespace cells {

// "000" to "999", one entry every four bytes, and four spare bytes: the last
// n digits of entry v start at 4 * v + 3 - n, and a four-byte copy from
// there never leaves the table.
inline constexpr auto kThreeDigits = [] {
    std::array<char, 1000 * 4 + 4> table{};
    for (std::size_t v = 0; v < 1000; ++v) {
        table[4 * v] = static_cast<char>('0' + v / 100);
        table[4 * v + 1] = static_cast<char>('0' + v / 10 % 10);
        table[4 * v + 2] = static_cast<char>('0' + v % 10);
    }
    return table;
}();

inline constexpr std::array<std::uint32_t, 4> kScales = {1, 10, 100, 1000};

// The integer part (below 10^6) and the fraction: each group of up to three
// digits is one four-byte copy from the digit table, its spare byte
// overwritten by the next part or left beyond the end (the room allows it).
// Blanks go down first as one wide store, the digits over them.
template <int Decimals, bool Thousands>
STROVIK_ALWAYS_INLINE char* writeGrouped(char* at, std::uint32_t integer, std::uint32_t fraction, bool negative,
                                         int width) {
    const std::uint32_t lead = Thousands ? integer / 1000 : integer;
    const int leadLength = 1 + (lead >= 10 ? 1 : 0) + (lead >= 100 ? 1 : 0);
    const int length = (negative ? 1 : 0) + leadLength + (Thousands ? 3 : 0) + (Decimals > 0 ? Decimals + 1 : 0);
    const int pad = width > length ? width - length : 0;
    std::memset(at, ' ', 16);
    char* cur = at + pad;
    *cur = '-';
    cur += negative ? 1 : 0;
    std::memcpy(cur, &kThreeDigits[4 * lead + 3 - static_cast<std::uint32_t>(leadLength)], 4);
    cur += leadLength;
    if constexpr (Thousands) {
        std::memcpy(cur, &kThreeDigits[4 * (integer - lead * 1000)], 4);
        cur += 3;
    }
    if constexpr (Decimals > 0) {
        *cur = '.';
        std::memcpy(cur + 1, &kThreeDigits[4 * fraction + 3 - Decimals], 4);
        cur += Decimals + 1;
    }
    return cur;
}

// Out of line: any 32-bit magnitude.
char* writeLong(char* at, std::uint32_t magnitude, bool negative, int decimals, int width);

// The usual cell has fewer than four integer digits; up to six take a
// second table copy, more the general loop.
template <int Decimals>
STROVIK_ALWAYS_INLINE char* writeMagnitude(char* at, std::uint32_t magnitude, bool negative, int width) {
    static_assert(Decimals >= 0 && Decimals <= 3);
    constexpr std::uint32_t scale = kScales[Decimals];
    const std::uint32_t integer = magnitude / scale;
    const std::uint32_t fraction = magnitude - integer * scale;
    if (integer < 1000) return writeGrouped<Decimals, false>(at, integer, fraction, negative, width);
    if (integer < 1000000) return writeGrouped<Decimals, true>(at, integer, fraction, negative, width);
    return writeLong(at, magnitude, negative, Decimals, width);
}

// A number as "%<width>.<decimals>f" prints it: magnitude / 10^decimals,
// with a minus sign when `negative`.
struct FixedPoint {
    std::uint64_t magnitude;
    bool negative;
    int decimals;
};

inline constexpr std::array<std::uint64_t, 4> kPowersOfTen = {1, 10, 100, 1000};

// The column formats use at most three decimals. A finite double is m * 2^e
// exactly, with m below 2^53; m * 10^precision then stays below 2^63, so the
// correctly rounded digits follow from one shift and the bits it drops (an
// exact half rounds to even, as printf does). Returns false when the value
// is not finite or too large for that (the general conversion takes over).
STROVIK_ALWAYS_INLINE bool exactFixedPoint(double value, int precision, FixedPoint& result) {
    if (precision < 0 || precision >= static_cast<int>(kPowersOfTen.size())) return false;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    if (biasedExponent == 0x7FF) return false;  // infinity or NaN
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biasedExponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = biasedExponent == 0 ? -1074 : biasedExponent - 1075;
    const std::uint64_t scaled = m * kPowersOfTen[static_cast<std::size_t>(precision)];

    std::uint64_t q = 0;
    if (e >= 0) {
        if (e >= 11 || (scaled >> (63 - e)) != 0) return false;
        q = scaled << e;
    } else if (e > -64) {
        const int shift = -e;
        q = scaled >> shift;
        const std::uint64_t dropped = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (dropped > half || (dropped == half && (q & 1) != 0)) ++q;
    }
    // else: below 2^-64 after scaling, far under one half of the last digit.

    // Negative zero and negative values that round to zero keep the sign.
    result = {q, (bits >> 63) != 0, precision};
    return true;
}

}  // namespace cells

// writeDecimal with the decimals fixed at compile time.
template <int Decimals>
STROVIK_ALWAYS_INLINE char* putDecimal(char* at, std::int32_t value, int width) {
    const auto magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    return cells::writeMagnitude<Decimals>(at, magnitude, value < 0, width);
}

// writeFixed with the precision fixed at compile time.
template <int Precision>
STROVIK_ALWAYS_INLINE char* putFixed(char* at, double value, int width) {
    cells::FixedPoint exact{};
    if (cells::exactFixedPoint(value, Precision, exact) && exact.magnitude <= 0xFFFFFFFFU)
        return cells::writeMagnitude<Precision>(at, static_cast<std::uint32_t>(exact.magnitude), exact.negative, width);
    return writeFixed(at, value, width, Precision);
}

}  // namespace strovik
