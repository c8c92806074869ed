/*
 * Numbers become text by integer arithmetic wherever they fit a FixedPoint: a magnitude, a sign
 * and a count of decimals. Doubles are offered to cells::exactFixedPoint first and go to
 * std::to_chars, or to a fixed word for NaN and infinity, when it declines. Magnitudes of 32 bits
 * at widths up to 16 take the cell writers; other FixedPoints are measured and then written right
 * to left into place. The append functions grow the caller's string, while writeFixed and
 * writeDecimal write at a raw pointer and return the end, so their caller provides the room. CSV
 * quoting and its inverse work on text alone.
 */
#include "core/format/number_format.hpp"

#include "core/format/fixed_point_cells.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace strovik {

namespace {

// The width is a minimum, so longer text goes in whole. The difference is taken in int because an
// unsigned one would wrap to a huge pad when the text is wider.
void padLeft(std::string& out, std::string_view text, int width) {
    const int pad = width - static_cast<int>(text.size());
    if (pad > 0) out.append(static_cast<std::size_t>(pad), ' ');
    out.append(text);
}

using cells::FixedPoint;

// Entry n is 10^n. The last one, 10^19, is the greatest power of ten that 64 bits hold, and a
// 64-bit value makes digitCount index exactly that entry.
constexpr std::array<std::uint64_t, 20> kDecimalPowers = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// Decimal digits of value (1 for 0), from its bit length: no division.
int digitCount(std::uint64_t value) {
    // The guess is one short once the value reaches the power it names: 999 and 1000 both have 10
    // bits and guess 3, and the comparison makes them 3 and 4 digits. Setting the low bit gives
    // zero one digit and changes no other count, since the powers above 1 are even.
    const auto guess = static_cast<std::size_t>((std::bit_width(value | 1) * 1233) >> 12);  // floor(log10(2^bits))
    return static_cast<int>(guess) + ((value | 1) >= kDecimalPowers[guess] ? 1 : 0);
}

// The exact count matters, because writeFixedPointBackwards takes the number of integer digits
// from the space left. Magnitude 5 with 3 decimals counts as 4 digits, plus the point makes 5
// characters.
int textLength(const FixedPoint& f) {
    int digits = digitCount(f.magnitude);
    if (digits <= f.decimals) digits = f.decimals + 1;  // "0.005"
    return digits + (f.decimals > 0 ? 1 : 0) + (f.negative ? 1 : 0);
}

// The two digits of n stand at offset 2n, so 42 is read from offset 84.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` digits of `rest` (leading zeros included) so that
// they end just before `end`, two at a time; returns what is left of rest.
template <class Unsigned>
Unsigned writeDigitsBackwards(char*& end, Unsigned rest, int count) {
    // An odd count gives up its single digit first, so that the loop has whole pairs left. With
    // rest 12345 and count 3 this writes 5, then 34 before it, and returns 12.
    if (count & 1) {
        *--end = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    for (; count >= 2; count -= 2) {
        const auto pair = static_cast<std::size_t>(rest % 100) * 2;
        rest /= 100;
        end -= 2;
        std::memcpy(end, &kDigitPairs[pair], 2);
    }
    return rest;
}

// The decimals go down first, then the point, and the remaining quotient fills everything back to
// integerStart. A start too far left would yield leading zeros, one too far right would drop high
// digits.
template <class Unsigned>
void writeFixedPointBackwards(char* end, char* integerStart, Unsigned magnitude, int decimals) {
    char* cur = end;
    const Unsigned rest = writeDigitsBackwards(cur, magnitude, decimals);
    if (decimals > 0) *--cur = '.';
    writeDigitsBackwards(cur, rest, static_cast<int>(cur - integerStart));
}

// Writes the text of `length` characters straight into place, right to left.
// (Building it in a scratch buffer and copying it out would read back bytes
// just stored one at a time, which stalls the processor at every cell.)
void writeBackwards(char* end, int length, const FixedPoint& f) {
    char* const start = end - length;
    char* const integerStart = f.negative ? start + 1 : start;
    // Most cells fit 32 bits, whose divisions by constants are cheaper.
    if (f.magnitude <= 0xFFFFFFFFU) {
        writeFixedPointBackwards(end, integerStart, static_cast<std::uint32_t>(f.magnitude), f.decimals);
    } else {
        writeFixedPointBackwards(end, integerStart, f.magnitude, f.decimals);
    }
    if (f.negative) *start = '-';
}

// Turns the run-time count of decimals into a template argument for 0 to 3; other counts go to
// writeLong, which takes it as an ordinary parameter.
char* writeSmallFixedPoint(char* at, std::uint32_t magnitude, bool negative, int decimals, int width) {
    switch (decimals) {
        case 0:
            return cells::writeMagnitude<0>(at, magnitude, negative, width);
        case 1:
            return cells::writeMagnitude<1>(at, magnitude, negative, width);
        case 2:
            return cells::writeMagnitude<2>(at, magnitude, negative, width);
        case 3:
            return cells::writeMagnitude<3>(at, magnitude, negative, width);
        default:
            return cells::writeLong(at, magnitude, negative, decimals, width);
    }
}

void appendFixedPoint(std::string& out, const FixedPoint& f, int width) {
    if (f.magnitude <= 0xFFFFFFFFU && width <= 16) {
        const std::size_t old = out.size();
        // The writer may store beyond the text it returns, as writeLong does with its 16 blanks,
        // so the string first gets the full room and is then cut back to the returned end.
        out.resize(old + kDecimalRoom);
        char* const end = writeSmallFixedPoint(out.data() + old, static_cast<std::uint32_t>(f.magnitude), f.negative,
                                               f.decimals, width);
        out.resize(static_cast<std::size_t>(end - out.data()));
        return;
    }
    const int length = textLength(f);
    const int total = width > length ? width : length;
    const std::size_t old = out.size();
    // The blanks are the padding already; the digits then overwrite the last `length` of them.
    out.append(static_cast<std::size_t>(total), ' ');
    writeBackwards(out.data() + old + total, length, f);
}

FixedPoint fixedPointOf(long long value, int decimals) {
    // The magnitude as unsigned, so that the most negative value works too.
    const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The value counts units of the last decimal: -56 with 1 decimal prints as -5.6.
    return {magnitude, value < 0, decimals};
}

// `digits` at least, zeros in front; `base` 10 or 16 (lower case).
void appendZeroExtended(std::string& out, std::uint64_t value, int digits, unsigned base) {
    // Starting at 1 gives zero its one digit.
    int length = 1;
    for (std::uint64_t rest = value; rest >= base; rest /= base) ++length;
    const int total = digits > length ? digits : length;
    const std::size_t old = out.size();
    // Filling with zeros first leaves the padding in place where the digits stop: 0xab with 4
    // digits becomes 00ab.
    out.append(static_cast<std::size_t>(total), '0');
    char* cur = out.data() + old + total;
    for (int i = 0; i < length; ++i) {
        *--cur = "0123456789abcdef"[value % base];
        value /= base;
    }
}

}  // namespace

void appendFixed(std::string& out, double value, int width, int precision) {
    if (FixedPoint exact{}; cells::exactFixedPoint(value, precision, exact)) {
        appendFixedPoint(out, exact, width);
        return;
    }
    // The longest finite double takes 309 integer digits, a sign and a point, which leaves 89
    // characters for decimals.
    std::array<char, 400> buf{};
    std::string_view text;
    // The sign comes from signbit, since NaN compares false with everything.
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = std::signbit(value) ? "-inf" : "inf";
    } else {
        // to_chars with a precision is specified to round exactly as printf
        // does in the C locale.
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, precision);
        text = std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    }
    padLeft(out, text, width);
}

char* writeFixed(char* at, double value, int width, int precision) {
    // The magnitude is read only after the conversion succeeded, and the limits are those
    // appendFixedPoint sets for the same writer.
    if (FixedPoint exact{};
        cells::exactFixedPoint(value, precision, exact) && exact.magnitude <= 0xFFFFFFFFU && width <= 16)
        return writeSmallFixedPoint(at, static_cast<std::uint32_t>(exact.magnitude), exact.negative, precision, width);
    // Long numbers and special values take the detour through a string; exactly its characters are
    // copied, with no terminator.
    std::string text;
    appendFixed(text, value, width, precision);
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

void appendDecimal(std::string& out, long long value, int decimals, int width) {
    appendFixedPoint(out, fixedPointOf(value, decimals), width);
}

char* writeDecimal(char* at, std::int32_t value, int decimals, int width) {
    // Subtracting in unsigned gives -2147483648 the magnitude 2147483648, which a signed negation
    // could not hold.
    const auto magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    return writeSmallFixedPoint(at, magnitude, value < 0, decimals, width);
}

void appendInt(std::string& out, long long value) { appendFixedPoint(out, fixedPointOf(value, 0), 0); }

void appendHex(std::string& out, unsigned long long value, int digits) { appendZeroExtended(out, value, digits, 16); }

void appendZeroPadded(std::string& out, unsigned long long value, int digits) {
    appendZeroExtended(out, value, digits, 10);
}

void appendCsvText(std::string& out, std::string_view text, char separator) {
    // An empty text counts as plain and stays empty.
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [&](char c) { return c == separator || c == '"' || c == '\r' || c == '\n'; });
    if (plain) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// The character at `at` is skipped without being looked at, so the caller must point it at the
// opening quote.
std::size_t readQuotedCsvText(std::string_view csvText, std::size_t at, std::string& text) {
    text.clear();
    std::size_t i = at + 1;
    while (i < csvText.size()) {
        if (csvText[i] == '"') {
            // A quote closes the cell unless another follows. For "a""b", read from 0 the text is
            // a"b and the result is 6, the position of the comma.
            if (i + 1 == csvText.size() || csvText[i + 1] != '"') return i + 1;
            ++i;
        }
        text.push_back(csvText[i++]);
    }
    return i;  // no closing quote
}

namespace cells {

// Any 32-bit magnitude and a width of at most 16, written at `at` (room for
// kDecimalRoom characters) in one pass; returns the end.
char* writeLong(char* at, std::uint32_t magnitude, bool negative, int decimals, int width) {
    int digits = digitCount(magnitude);
    if (digits <= decimals) digits = decimals + 1;  // "0.005"
    const int length = digits + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
    const int pad = width > length ? width - length : 0;
    // A block of fixed size covers whatever padding a width of at most 16 asks for; the text is
    // then written over it.
    std::memset(at, ' ', 16);
    char* const start = at + pad;
    char* const end = start + length;
    char* cur = end;
    const std::uint32_t rest = writeDigitsBackwards(cur, magnitude, decimals);
    if (decimals > 0) *--cur = '.';
    char* const integerStart = negative ? start + 1 : start;
    writeDigitsBackwards(cur, rest, static_cast<int>(cur - integerStart));
    if (negative) *start = '-';
    return end;
}

}  // namespace cells

}  // namespace strovik
