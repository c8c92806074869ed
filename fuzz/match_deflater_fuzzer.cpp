// libFuzzer entry: the sheet's hand-made deflate coder over any texts and
// any alignments claimed for them. The input is read as a little program:
// each text is built of pieces (bytes of the input, copies of earlier text
// with a claim that says so, long runs, raw claims of any value), claims
// may be bent, reordered or left untrue. Whatever they claim, the stream
// must inflate (zlib, raw) to exactly the texts, after an optional stored
// start, with the checksum and size the coder reports; any mismatch traps.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/sheet/match_deflater.hpp"

namespace {

constexpr std::size_t kMostText = std::size_t{1} << 20;  // in all, per input
constexpr std::size_t kMostTexts = 256;

class Input {
public:
    explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool empty() const { return at_ >= bytes_.size(); }
    std::uint8_t byte() { return empty() ? 0 : bytes_[at_++]; }
    std::uint32_t u16() { return byte() | (std::uint32_t{byte()} << 8); }
    std::uint32_t u32() { return u16() | (u16() << 16); }
    std::string_view take(std::size_t n) {
        n = std::min(n, bytes_.size() - std::min(at_, bytes_.size()));
        const std::string_view out(reinterpret_cast<const char*>(bytes_.data()) + at_, n);
        at_ += n;
        return out;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

class MemorySink final : public strovik::WorkbookSink {
public:
    bool write(std::string_view bytes) override {
        if (data.size() + bytes.size() > failAfter) return false;
        data.append(bytes);
        return true;
    }
    bool overwrite(std::uint64_t, std::string_view) override { return false; }
    std::string data;
    std::size_t failAfter = SIZE_MAX;
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string inflated(const std::string& compressed) {
    z_stream stream{};
    check(inflateInit2(&stream, -15) == Z_OK);
    std::string out;
    std::string buffer(std::size_t{1} << 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    check(result == Z_STREAM_END);
    check(stream.avail_in == 0);  // nothing after the final block
    inflateEnd(&stream);
    return out;
}

// Bytes no copy codes well, from a seed.
void appendNoise(std::string& text, std::size_t size, std::uint32_t seed) {
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        text.push_back(static_cast<char>(seed >> 24));
    }
}

// One text and its claims, built from the input. `history` is all text
// added before (its end is what a distance reaches back into), the last
// `previousSize` bytes of it the text added just before.
void buildText(Input& in, const std::string& history, std::size_t previousSize, std::size_t budget, std::string& text,
               std::vector<strovik::TextAlignment>& claims) {
    const std::uint8_t head = in.byte();
    const unsigned pieces = 1 + head % 16;
    for (unsigned p = 0; p < pieces && text.size() < budget; ++p) {
        const std::uint8_t kind = in.byte();
        const auto offset = static_cast<std::uint32_t>(text.size());
        switch (kind % 5) {
            case 0:  // bytes of the input
                text.append(in.take(std::min<std::size_t>(1 + in.byte(), budget - text.size())));
                break;
            case 1: {  // a copy of earlier text, claimed, maybe reaching further than allowed
                const std::size_t reach = std::min<std::size_t>(history.size() + text.size(), 40000);
                if (reach == 0) break;
                std::uint32_t distance = 1 + in.u16() % static_cast<std::uint32_t>(reach);
                if (kind & 0x10) {
                    // Just before, at or past the edge of what a copy may
                    // reach: the text before this one, or the window.
                    const std::size_t edge = (kind & 0x08) ? 32768 : text.size() + previousSize;
                    const std::size_t near = edge + in.byte() % 3;  // one more than the distance
                    distance = static_cast<std::uint32_t>(std::clamp<std::size_t>(near, 2, reach + 1) - 1);
                }
                std::size_t length = in.byte();
                if (kind & 0x20) length = length * 8 + in.byte();
                length = std::min(length, budget - text.size());
                for (std::size_t i = 0; i < length; ++i) {
                    const std::size_t back = text.size() + history.size() - distance;
                    text.push_back(back >= history.size() ? text[back - history.size()] : history[back]);
                }
                strovik::TextAlignment claim{offset, static_cast<std::uint32_t>(length), distance,
                                             static_cast<std::uint32_t>(length)};
                // A source longer or shorter than the piece: only its head or
                // tail line up.
                if (kind & 0x40) claim.sourceLength += static_cast<std::int8_t>(in.byte());
                // A byte changed after the claim was made: the claim is untrue.
                if ((kind & 0x80) && length > 0)
                    text[offset + in.byte() % length] ^= static_cast<char>(1 + in.byte() % 255);
                claims.push_back(claim);
                break;
            }
            case 2: {  // a long run of one byte or of noise, beyond the window
                // (or, rarely, beyond what the coder keeps before storing it)
                std::size_t length = in.u16();
                if (kind & 0x10) length *= 8;
                length = std::min(length, budget - text.size());
                if (kind & 0x08)
                    appendNoise(text, length, in.u32());
                else
                    text.append(length, static_cast<char>(in.byte()));
                break;
            }
            case 3:  // a claim of any value
                claims.push_back({in.u32(), in.u32(), in.u32(), in.u32()});
                break;
            case 4: {  // a claim of small values near this place
                const std::uint8_t a = in.byte();
                claims.push_back({offset - std::min<std::uint32_t>(offset, a), in.byte(), in.u16(), in.byte()});
                break;
            }
        }
    }
    if (head & 0x10) std::reverse(claims.begin(), claims.end());
    if (head & 0x20)
        std::stable_sort(claims.begin(), claims.end(),
                         [](const auto& a, const auto& b) { return a.offset < b.offset; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in({data, size});
    const std::uint8_t setup = in.byte();
    MemorySink sink;
    if (setup & 1) sink.failAfter = in.u16();
    std::string expected;
    if (setup & 2) {
        // A stored, not final block before the coded ones, as a sheet's start.
        const std::string_view stored = in.take(in.byte());
        const auto length = static_cast<std::uint16_t>(stored.size());
        const auto complement = static_cast<std::uint16_t>(~length);
        const char header[5] = {0, static_cast<char>(length), static_cast<char>(length >> 8),
                                static_cast<char>(complement), static_cast<char>(complement >> 8)};
        sink.data.append(header, sizeof header);
        sink.data.append(stored);
        expected.append(stored);
    }
    const std::size_t start = expected.size();

    strovik::MatchDeflater stream(sink);
    std::string history;  // every text added
    std::size_t previousSize = 0;
    std::string text;
    std::vector<strovik::TextAlignment> claims;
    for (std::size_t t = 0; t < kMostTexts && !in.empty() && history.size() < kMostText; ++t) {
        claims.clear();
        buildText(in, history, previousSize, kMostText - history.size(), text, claims);
        previousSize = text.size();
        history += text;
        stream.add(text, claims);
        check(text.empty());
    }
    const bool stored = stream.finish();
    check(stored == !stream.failed());
    if (!stored) {
        check(sink.failAfter != SIZE_MAX);  // only a sink that refuses fails the stream
        return 0;
    }
    expected += history;
    check(inflated(sink.data) == expected);
    check(stream.textSize() == expected.size() - start);
    check(stream.crc() == crc32_z(0, reinterpret_cast<const Bytef*>(history.data()), history.size()));
    return 0;
}
