#include "core/csv/number_format.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace strovik {

namespace {

void padLeft(std::string& out, std::string_view digits, int width) {
    const int pad = width - static_cast<int>(digits.size());
    if (pad > 0) out.append(static_cast<std::size_t>(pad), ' ');
    out.append(digits);
}

// [begin, end) sits at the end of a buffer starting at `bufferStart`; the
// blanks go in front of it when they fit there.
void appendPadded(std::string& out, char* begin, char* end, char* bufferStart, int width) {
    const std::ptrdiff_t pad = width - (end - begin);
    if (pad > 0 && pad <= begin - bufferStart) {
        begin -= pad;
        std::memset(begin, ' ', static_cast<std::size_t>(pad));
    } else if (pad > 0) {
        out.append(static_cast<std::size_t>(pad), ' ');
    }
    out.append(begin, static_cast<std::size_t>(end - begin));
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes q in decimal so that it ends just before `end`; returns its start.
char* writeDigits(char* end, std::uint64_t q) {
    char* cur = end;
    while (q >= 100) {
        const std::size_t pair = static_cast<std::size_t>(q % 100) * 2;
        q /= 100;
        cur -= 2;
        cur[0] = kDigitPairs[pair];
        cur[1] = kDigitPairs[pair + 1];
    }
    if (q >= 10) {
        const std::size_t pair = static_cast<std::size_t>(q) * 2;
        cur -= 2;
        cur[0] = kDigitPairs[pair];
        cur[1] = kDigitPairs[pair + 1];
    } else {
        *--cur = static_cast<char>('0' + q);
    }
    return cur;
}

constexpr std::array<std::uint64_t, 4> kPowersOfTen = {1, 10, 100, 1000};

// The column formats use at most three decimals. A finite double is m * 2^e
// exactly, with m below 2^53; m * 10^precision then stays below 2^63, so the
// correctly rounded digits follow from one shift and the bits it drops (an
// exact half rounds to even, as printf does). Returns false when the value
// is too large for that (the general conversion takes over).
bool appendSmallPrecisionFixed(std::string& out, double value, int width, int precision) {
    if (precision < 0 || precision >= static_cast<int>(kPowersOfTen.size())) return false;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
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

    // Digits from the right into a buffer that also has room for the
    // padding, so the cell goes out in one append.
    std::array<char, 64> buf;
    char* const end = buf.data() + buf.size();
    char* cur = end;
    for (int i = 0; i < precision; ++i) {
        *--cur = static_cast<char>('0' + q % 10);
        q /= 10;
    }
    if (precision > 0) *--cur = '.';
    cur = writeDigits(cur, q);
    if ((bits >> 63) != 0) *--cur = '-';  // negative zero and values rounding to zero keep it
    appendPadded(out, cur, end, buf.data(), width);
    return true;
}

}  // namespace

void appendFixed(std::string& out, double value, int width, int precision) {
    if (std::isfinite(value) && appendSmallPrecisionFixed(out, value, width, precision)) return;
    std::array<char, 400> buf{};
    std::string_view text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = std::signbit(value) ? "-inf" : "inf";
    } else {
        // to_chars with a precision is specified to round exactly as printf
        // does in the C locale.
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                       std::chars_format::fixed, precision);
        text = std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    }
    padLeft(out, text, width);
}

void appendDecimal(std::string& out, long long value, int decimals, int width) {
    std::array<char, 64> buf;
    char* const end = buf.data() + buf.size();
    auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char* cur = end;
    for (int i = 0; i < decimals; ++i) {
        *--cur = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (decimals > 0) *--cur = '.';
    cur = writeDigits(cur, magnitude);
    if (value < 0) *--cur = '-';
    appendPadded(out, cur, end, buf.data(), width);
}

char* writeDecimal(char* at, std::int32_t value, int decimals, int width) {
    // The digits end 16 characters into the scratch buffer, so that the
    // fixed-size copies below stay inside both buffers.
    std::array<char, 32> scratch;
    char* const end = scratch.data() + 16;
    auto magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char* cur = end;
    for (int i = 0; i < decimals; ++i) {
        *--cur = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (decimals > 0) *--cur = '.';
    cur = writeDigits(cur, magnitude);
    if (value < 0) *--cur = '-';
    const std::ptrdiff_t length = end - cur;
    const std::ptrdiff_t pad = width > length ? width - length : 0;
    std::memset(at, ' ', 16);
    std::memcpy(at + pad, cur, 16);
    return at + pad + length;
}

void appendInt(std::string& out, long long value) {
    std::array<char, 24> buf;
    char* const end = buf.data() + buf.size();
    // The magnitude as unsigned, so that the most negative value works too.
    const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char* cur = writeDigits(end, magnitude);
    if (value < 0) *--cur = '-';
    out.append(cur, static_cast<std::size_t>(end - cur));
}

// Zeros in front of [begin, end) up to `digits` characters, then the lot.
void appendZeroExtended(std::string& out, char* begin, char* end, char* bufferStart, int digits) {
    const std::ptrdiff_t pad = digits - (end - begin);
    if (pad > 0 && pad <= begin - bufferStart) {
        begin -= pad;
        std::memset(begin, '0', static_cast<std::size_t>(pad));
    } else if (pad > 0) {
        out.append(static_cast<std::size_t>(pad), '0');
    }
    out.append(begin, static_cast<std::size_t>(end - begin));
}

void appendHex(std::string& out, unsigned long long value, int digits) {
    std::array<char, 40> buf;
    char* const end = buf.data() + buf.size();
    char* cur = end;
    do {
        *--cur = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    appendZeroExtended(out, cur, end, buf.data(), digits);
}

void appendZeroPadded(std::string& out, unsigned long long value, int digits) {
    std::array<char, 40> buf;
    char* const end = buf.data() + buf.size();
    appendZeroExtended(out, writeDigits(end, value), end, buf.data(), digits);
}

void appendCsvText(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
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

}  // namespace strovik
