/*
 * Codes text in one deflate block with fixed codes, as copies where the given alignments prove
 * right and as literals elsewhere. add() compares each alignment with the current and previous
 * text and passes the ranges that agree to extend(), which joins neighbours of equal distance;
 * endCopy() codes the literals before such a range, then the range. The codes collect in a bit
 * buffer that spills 32 bits at a time into a byte buffer, which goes to the sink when it reaches
 * 256 KB. finish() must be called, or the last bits and bytes are not stored.
 */
#include "core/sheet/match_deflater.hpp"

#include <zlib.h>
#ifdef STROVIK_LIBDEFLATE_CRC
#include <libdeflate.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

namespace strovik {

namespace {

constexpr std::uint32_t kWindow = std::uint32_t{1} << 15;
constexpr std::size_t kShortestCopy = 3;
constexpr std::size_t kLongestCopy = 258;
constexpr std::size_t kStoreAt = std::size_t{1} << 18;

// The CRC-32 of a zip entry, as zlib's crc32 gives it. libdeflate's, where
// the build has it, is about three times as fast on sheet XML (it folds with
// the processor's carry-less multiply), and a workbook's sheets run to
// gigabytes of XML.
std::uint32_t textCrc(std::uint32_t crc, std::string_view text) {
#ifdef STROVIK_LIBDEFLATE_CRC
    return libdeflate_crc32(crc, text.data(), text.size());
#else
    return static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(text.data()), text.size()));
#endif
}

// A code of deflate's fixed tables, bits reversed as the stream holds them
// (Huffman codes go most significant bit first), with its extra bits.
struct Code {
    std::uint32_t value = 0;
    std::uint8_t bits = 0;
};

// Mirrors the lowest `bits` bits: 0011 taken as 4 bits becomes 1100.
constexpr std::uint32_t reversed(std::uint32_t code, unsigned bits) {
    std::uint32_t out = 0;
    for (unsigned b = 0; b < bits; ++b) out |= ((code >> b) & 1U) << (bits - 1 - b);
    return out;
}

// For example 'A', which is 65, gives 0x30 + 65 = 0x71 in 8 bits, held reversed as 0x8E.
constexpr Code symbolCode(unsigned symbol) {
    if (symbol < 144) return {reversed(0x30 + symbol, 8), 8};
    if (symbol < 256) return {reversed(0x190 + symbol - 144, 9), 9};
    if (symbol < 280) return {reversed(symbol - 256, 7), 7};
    return {reversed(0xC0 + symbol - 280, 8), 8};
}

constexpr std::array<Code, 256> kLiterals = [] {
    std::array<Code, 256> codes{};
    for (unsigned c = 0; c < 256; ++c) codes[c] = symbolCode(c);
    return codes;
}();

constexpr Code kEndOfBlock = symbolCode(256);

// Copy lengths 3 to 258: the length's symbol and its extra bits.
constexpr std::array<Code, kLongestCopy + 1> kLengths = [] {
    constexpr std::array<unsigned, 29> base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr std::array<unsigned, 29> extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<Code, kLongestCopy + 1> codes{};
    for (unsigned length = kShortestCopy; length <= kLongestCopy; ++length) {
        // Searching down from the last entry finds the largest base not above the length, so 258
        // gets its own symbol rather than 227 plus 31. Length 20 stops at base 19, index 12:
        // symbol 269 with the value 1 in two extra bits, placed above the symbol's bits.
        unsigned i = 28;
        while (base[i] > length) --i;
        const Code symbol = symbolCode(257 + i);
        codes[length] = {symbol.value | ((length - base[i]) << symbol.bits),
                         static_cast<std::uint8_t>(symbol.bits + extra[i])};
    }
    return codes;
}();

// A distance (1 to 32768): its five-bit code and its extra bits.
Code distanceCode(std::uint32_t distance) {
    // Distance 100 makes x = 99, binary 1100011: top is 6, extra is 5, the code is 2 * 6 + 1 = 13
    // and the extra bits hold 99 & 31 = 3. Values of x below 4 are their own code and have no
    // extra bits.
    const std::uint32_t x = distance - 1;
    if (x < 4) return {reversed(x, 5), 5};
    const unsigned top = static_cast<unsigned>(std::bit_width(x)) - 1;
    const unsigned extra = top - 1;
    const std::uint32_t code = 2 * top + ((x >> extra) & 1U);
    return {reversed(code, 5) | ((x & ((1U << extra) - 1)) << 5), static_cast<std::uint8_t>(5 + extra)};
}

}  // namespace

MatchDeflater::MatchDeflater(WorkbookSink& out) : out_(out) {
    bytes_.reserve(kStoreAt + 8);
    bits(0, 1);  // not the final block
    bits(1, 2);  // fixed codes
}

// Takes out the low 32 bits, lowest byte first whatever the machine's byte order. Fewer than 32
// bits remain, so the next code fits into the 64-bit buffer.
void MatchDeflater::spill() {
    const auto word = static_cast<std::uint32_t>(bitBuffer_);
    const std::array<char, 4> four = {static_cast<char>(word), static_cast<char>(word >> 8),
                                      static_cast<char>(word >> 16), static_cast<char>(word >> 24)};
    bytes_.append(four.data(), four.size());
    bitBuffer_ >>= 32;
    bitCount_ -= 32;
    if (bytes_.size() >= kStoreAt) store();
}

void MatchDeflater::store() {
    // After a failed write later bytes are dropped, so the buffer stays bounded even if the caller
    // goes on adding.
    if (!failed_ && !out_.write(bytes_)) failed_ = true;
    bytes_.clear();
}

bool MatchDeflater::reaches(std::size_t offset, std::uint32_t distance) const {
    // Only one earlier text is kept, so the limit can be below the window: offset 10 after a
    // previous text of 100 bytes reaches back 110 at most.
    return distance >= 1 && distance <= kWindow && distance <= offset + previous_.size();
}

char MatchDeflater::sourceAt(std::size_t offset, std::uint32_t distance) const {
    // Needs a distance that reaches() accepts. With 100 previous bytes, offset 10 and distance 30
    // read previous_[80].
    return offset >= distance ? text_[offset - distance] : previous_[previous_.size() + offset - distance];
}

bool MatchDeflater::same(std::size_t offset, std::uint32_t distance, std::size_t length) const {
    const char* here = text_.data() + offset;
    if (offset >= distance) return std::memcmp(here, text_.data() + (offset - distance), length) == 0;
    const std::size_t source = previous_.size() + offset - distance;
    // The source may begin in the previous text and run on into this one. If 12 bytes are compared
    // and 5 are left in the previous text, the other 7 are compared with the start of text_.
    const std::size_t inPrevious = std::min(length, previous_.size() - source);
    return std::memcmp(here, previous_.data() + source, inPrevious) == 0 &&
           std::memcmp(here + inPrevious, text_.data(), length - inPrevious) == 0;
}

std::size_t MatchDeflater::agreeing(std::size_t offset, std::uint32_t distance, std::size_t most) const {
    std::size_t n = 0;
    while (n < most && text_[offset + n] == sourceAt(offset + n, distance)) ++n;
    return n;
}

std::size_t MatchDeflater::agreeingBack(std::size_t end, std::uint32_t distance, std::size_t most) const {
    std::size_t n = 0;
    while (n < most && text_[end - 1 - n] == sourceAt(end - 1 - n, distance)) ++n;
    return n;
}

void MatchDeflater::add(std::string& text, std::span<const TextAlignment> alignments) {
    if (finished_) return;
    // The buffers rotate: the last text becomes the previous one, the caller's becomes the current
    // one, and the oldest buffer goes back to the caller.
    previous_.swap(text_);
    text_.swap(text);
    text.clear();
    crc_ = textCrc(crc_, text_);
    textSize_ += text_.size();
    coded_ = 0;
    copyFrom_ = copyTo_ = 0;
    std::size_t next = 0;  // alignments before it are taken
    for (const TextAlignment& a : alignments) {
        const std::size_t offset = a.offset;
        const std::size_t length = a.length;
        // Bytes of a skipped alignment are not lost: they stay behind coded_ and go out as
        // literals later.
        if (offset < next || offset + length > text_.size() || !reaches(offset, a.distance)) continue;
        next = offset + length;
        if (length == a.sourceLength && same(offset, a.distance, length)) {
            // Most cells are as before: whole, with one or two comparisons.
            extend(offset, offset + length, a.distance);
            continue;
        }
        // Suppose "9.5" became "12.5" at distance 100. The head agrees in no byte; the tail
        // distance is 100 + 4 - 3 = 101, at which ".5" agrees.
        const std::size_t common = std::min<std::size_t>(length, a.sourceLength);
        const std::size_t head = agreeing(offset, a.distance, common);
        if (head > 0) extend(offset, offset + head, a.distance);
        // The tail lines up with the source's tail.
        const std::int64_t tailDistance = static_cast<std::int64_t>(a.distance) + static_cast<std::int64_t>(length) -
                                          a.sourceLength;
        if (head < common && tailDistance > 0 && reaches(offset + length, static_cast<std::uint32_t>(tailDistance))) {
            // The limit is what the head left of the shorter side, so head and tail overlap
            // neither in the text nor in the source.
            const std::size_t tail = agreeingBack(offset + length, static_cast<std::uint32_t>(tailDistance),
                                                  common - head);
            if (tail > 0) extend(offset + length - tail, offset + length, static_cast<std::uint32_t>(tailDistance));
        }
    }
    // The open copy is held as offsets into text_, which the next add() replaces, so it and the
    // remaining literals are coded now.
    endCopy();
    literals(coded_, text_.size());
    coded_ = text_.size();
}

void MatchDeflater::extend(std::size_t from, std::size_t to, std::uint32_t distance) {
    // Ranges [10, 20) and [20, 25) at distance 80 become one copy of 15 bytes. Joining also saves
    // ranges that would be too short to copy alone.
    if (copyTo_ > copyFrom_ && copyTo_ == from && copyDistance_ == distance) {
        copyTo_ = to;
        return;
    }
    endCopy();
    copyFrom_ = from;
    copyTo_ = to;
    copyDistance_ = distance;
}

void MatchDeflater::endCopy() {
    if (copyTo_ == copyFrom_) return;
    literals(coded_, copyFrom_);
    const std::size_t length = copyTo_ - copyFrom_;
    if (length >= kShortestCopy) {
        copy(static_cast<std::uint32_t>(length), copyDistance_);
    } else {
        literals(copyFrom_, copyTo_);
    }
    coded_ = copyTo_;
    copyFrom_ = copyTo_ = 0;
}

void MatchDeflater::literals(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const Code& code = kLiterals[static_cast<unsigned char>(text_[i])];
        bits(code.value, code.bits);
    }
}

void MatchDeflater::copy(std::uint32_t length, std::uint32_t distance) {
    const Code where = distanceCode(distance);
    while (length >= kShortestCopy) {
        // A length of 260 would leave 2 after a piece of 258, too short for a copy, so it is split
        // into 257 and 3.
        std::uint32_t piece = std::min<std::uint32_t>(length, kLongestCopy);
        // What is left must still be a copy.
        if (length - piece > 0 && length - piece < kShortestCopy)
            piece = length - static_cast<std::uint32_t>(kShortestCopy);
        const Code& how = kLengths[piece];
        bits(how.value, how.bits);
        bits(where.value, where.bits);
        length -= piece;
    }
}

bool MatchDeflater::finish() {
    if (finished_) return !failed_;
    finished_ = true;
    // The block opened in the constructor is marked as not final, so it is closed here and a final
    // one has to follow.
    bits(kEndOfBlock.value, kEndOfBlock.bits);
    bits(1, 1);  // an empty final block
    bits(1, 2);
    bits(kEndOfBlock.value, kEndOfBlock.bits);
    // Whole bytes go out until no bits are left, the last one padded with zeros: 11 bits become
    // two bytes.
    while (bitCount_ > 0) {
        bytes_.push_back(static_cast<char>(bitBuffer_));
        bitBuffer_ >>= 8;
        bitCount_ = bitCount_ > 8 ? bitCount_ - 8 : 0;
    }
    store();
    return !failed_;
}

}  // namespace strovik
