#include "core/csv/csv_dialect.hpp"

#include <cstdint>
#include <cstring>

namespace strovik {

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// 0x80 in each byte of `word` that is zero, 0 in the others (exactly: no
// carry from one byte reaches the next).
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F * kEveryByte;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

}  // namespace

void renderSemicolonNumbers(char* text, std::size_t size) {
    // Each width's last block is rendered first, from the text as it was,
    // and stored last: it may overlap the block before it, which by then
    // holds rendered characters that a second pass would turn again.
#if defined(__GNUC__)
    // Sixteen at a time where the compiler has vectors (plain code where the
    // target has none): ',' + 0x0F is ';', '.' - 2 is ','.
    using Bytes = signed char __attribute__((vector_size(16)));
    auto renderBytes = [](Bytes bytes) {
        return bytes + (((bytes == ',') & (';' - ',')) - ((bytes == '.') & ('.' - ',')));
    };
    if (size >= 16) {
        Bytes last;
        std::memcpy(&last, text + size - 16, 16);
        last = renderBytes(last);
        for (std::size_t i = 0; i + 16 < size; i += 16) {
            Bytes bytes;
            std::memcpy(&bytes, text + i, 16);
            bytes = renderBytes(bytes);
            std::memcpy(text + i, &bytes, 16);
        }
        std::memcpy(text + size - 16, &last, 16);
        return;
    }
#endif
    // Eight at a time, byte by byte without carries.
    auto renderWord = [](std::uint64_t word) {
        const std::uint64_t commas = zeroBytes(word ^ (',' * kEveryByte)) >> 7;
        const std::uint64_t points = zeroBytes(word ^ ('.' * kEveryByte)) >> 7;
        return word + commas * (';' - ',') - points * ('.' - ',');
    };
    if (size >= 8) {
        std::uint64_t last = 0;
        std::memcpy(&last, text + size - 8, 8);
        last = renderWord(last);
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text + i, 8);
            word = renderWord(word);
            std::memcpy(text + i, &word, 8);
        }
        std::memcpy(text + size - 8, &last, 8);
        return;
    }
    for (std::size_t i = 0; i < size; ++i) text[i] = text[i] == ',' ? ';' : text[i] == '.' ? ',' : text[i];
}

}  // namespace strovik
