#include "core/format/field_format.hpp"

#include <array>

namespace strovik {

namespace {

// Each helper fills a small fixed array; the buffer and append forms share it
// so the two can never drift apart.

std::array<char, 9> hexToBinaryMarks(unsigned value) {
    std::array<char, 9> marks{};
    std::size_t pos = 0;
    for (int bit = 7; bit >= 0; --bit) {
        if (bit == 3) marks[pos++] = ' ';
        marks[pos++] = (value >> bit) & 1U ? '!' : '.';
    }
    return marks;
}

std::array<char, 16> moduleHexToBinaryMarks(unsigned value) {
    std::array<char, 16> marks{};
    std::size_t pos = 0;
    for (int bit = 7; bit >= 0; --bit) {
        marks[pos++] = (value >> bit) & 1U ? static_cast<char>('1' + bit) : '.';
        marks[pos++] = ' ';
    }
    return marks;
}

std::array<char, 4> cellHexToBinaryReverseMarks(unsigned value) {
    std::array<char, 4> marks{};
    for (std::size_t bit = 0; bit < marks.size(); ++bit) marks[bit] = (value >> bit) & 1U ? '.' : '1';
    return marks;
}

template <std::size_t N, std::size_t M>
void copyTerminated(std::span<char, M> text, const std::array<char, N>& marks) {
    static_assert(M == N + 1);
    for (std::size_t i = 0; i < N; ++i) text[i] = marks[i];
    text[N] = '\0';
}

template <std::size_t N>
void appendMarks(std::string& out, const std::array<char, N>& marks) {
    out.append(marks.data(), N);
}

}  // namespace

void convertHexToBinary(std::span<char, 10> text, unsigned value) { copyTerminated(text, hexToBinaryMarks(value)); }

void convertModuleHexToBinary(std::span<char, 17> text, unsigned value) {
    copyTerminated(text, moduleHexToBinaryMarks(value));
}

void convertCellHexToBinaryReverse(std::span<char, 5> text, unsigned value) {
    copyTerminated(text, cellHexToBinaryReverseMarks(value));
}

// The extreme first (a loop the compiler turns into vector compares), then
// its first position: the same as tracking both in one loop.
int getIntArrayMin(std::span<const std::int16_t> values, std::uint8_t& position, std::int16_t* minimum) {
    std::int16_t best = 32767;
    for (const std::int16_t v : values) best = v < best ? v : best;
    if (best < 32767) {
        std::size_t i = 0;
        while (values[i] != best) ++i;
        position = static_cast<std::uint8_t>(i + 1);
    }
    if (minimum != nullptr) *minimum = best;
    return position;
}

// The start value is -32767, not -32768: an array of nothing but -32768
// reports -32767 and leaves the position alone.
int getIntArrayMax(std::span<const std::int16_t> values, std::uint8_t& position, std::int16_t* maximum) {
    std::int16_t best = -32767;
    for (const std::int16_t v : values) best = v > best ? v : best;
    if (best > -32767) {
        std::size_t i = 0;
        while (values[i] != best) ++i;
        position = static_cast<std::uint8_t>(i + 1);
    }
    if (maximum != nullptr) *maximum = best;
    return position;
}

void appendHexToBinary(std::string& out, unsigned value) { appendMarks(out, hexToBinaryMarks(value)); }

void appendModuleHexToBinary(std::string& out, unsigned value) { appendMarks(out, moduleHexToBinaryMarks(value)); }

void appendCellHexToBinaryReverse(std::string& out, unsigned value) {
    appendMarks(out, cellHexToBinaryReverseMarks(value));
}

}  // namespace strovik
