/*
 * Checks that what MatchDeflater writes inflates back to the text it was given, whether the
 * alignments are true, false or absent, that repeated rows shrink, and that a failed write is
 * reported. The round-trip tests build pieces, feed them in order to one deflater over a string
 * sink, then inflate the bytes with zlib and compare text, checksum and size. The compressed bytes
 * are read only after finish. The pseudo-random text is the same on every run, so the positions
 * the alignments name stay valid.
 */
#include "core/sheet/match_deflater.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace strovik {
namespace {

// Keeps the written bytes in memory so that a test can inflate them. It fails an overwrite, so it
// suits only output that runs strictly forward.
class StringWorkbookSink final : public WorkbookSink {
public:
    bool write(std::string_view bytes) override {
        data.append(bytes);
        return true;
    }
    bool overwrite(std::uint64_t, std::string_view) override { return false; }
    std::string data;
};

std::string inflated(const std::string& compressed) {
    z_stream stream{};
    // Negative window bits select raw deflate: no zlib header or trailing checksum, and a 32 KB
    // window.
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    std::string out;
    std::string buffer(1 << 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    // Each turn drains up to 64 KB. A stream cut short gives Z_BUF_ERROR once no progress is
    // possible, so the loop still ends and the check for Z_STREAM_END reports it.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END) << "the stream does not end where it should";
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the stream's end";
    inflateEnd(&stream);
    return out;
}

// One text of the stream with what is claimed about it. The numbers of an alignment, as the tests
// use them, are the start in this text, the length, the distance back through the whole stream,
// and the source's length: {0, 1000, 1000, 1000} after a 1000-byte text says that this one repeats
// it.
struct Piece {
    std::string text;
    std::vector<TextAlignment> alignments;
};

// Adds the pieces, checks that the stream inflates to them joined, with
// their checksum and size, and gives its compressed size.
std::size_t roundTrip(const std::vector<Piece>& pieces) {
    StringWorkbookSink sink;
    MatchDeflater stream(sink);
    std::string all;
    std::string text;
    for (const Piece& piece : pieces) {
        // The deflater is expected to leave the string it gets empty, so it gets a copy and the
        // const piece stays whole.
        text = piece.text;
        all += piece.text;
        stream.add(text, piece.alignments);
        EXPECT_TRUE(text.empty());
    }
    EXPECT_TRUE(stream.finish());
    EXPECT_EQ(inflated(sink.data), all);
    EXPECT_EQ(stream.crc(), crc32_z(0, reinterpret_cast<const Bytef*>(all.data()), all.size()));
    EXPECT_EQ(stream.textSize(), all.size());
    return sink.data.size();
}

std::string pattern(std::size_t size, std::uint32_t seed) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition. The top byte is used because the low
        // bits of such a generator repeat in short cycles.
        seed = seed * 1103515245u + 12345u;
        text.push_back(static_cast<char>(seed >> 24));
    }
    return text;
}

// Whatever the alignments claim, true or not, the stream holds the text:
// a claim is only taken as far as the bytes agree.
TEST(MatchDeflater, TheStreamHoldsTheTextWhateverTheAlignmentsClaim) {
    const std::string a = pattern(1000, 1);
    const std::string b = pattern(40000, 2);
    // Three letters replace five bytes, so the tail from 305 on sits at 303 here: written after a,
    // its distance is 998 where the head's is 1000.
    const std::string changed = a.substr(0, 300) + "XYZ" + a.substr(305);  // 2 bytes shorter
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
    };
    // Distances count across pieces. In the case that reaches into this text, the copy starts at
    // stream position 1000 + 500, and 600 back is 900: 100 bytes come from the end of a, the next
    // 100 from this text's own start. For the distance before the stream's start, position 10 less
    // 11 gives -1.
    const std::vector<Case> cases = {
        {"nothing", {}},
        {"empty texts", {{"", {}}, {"", {{0, 0, 1, 0}}}}},
        {"no alignments", {{a, {}}, {a, {}}}},
        {"a true copy of the text before", {{a, {}}, {a, {{0, 1000, 1000, 1000}}}}},
        // Lengths past 258 that leave 1 and 2 bytes: split so that no copy is shorter than 3.
        {"copies of 259, 260 and 261 bytes",
         {{a, {}},
          {a.substr(0, 259) + a.substr(0, 260) + a.substr(0, 261),
           {{0, 259, 1000, 259}, {259, 260, 1259, 260}, {519, 261, 1519, 261}}}}},
        {"a copy within the same text", {{a + a, {{1000, 1000, 1000, 1000}}}}},
        {"a copy of a run, overlapping itself", {{std::string(700, 'q'), {{1, 699, 1, 699}}}}},
        {"a source reaching from the text before into this one",
         {{a, {}}, {a.substr(0, 100) + pattern(400, 9) + a.substr(900) + a.substr(0, 100), {{500, 200, 600, 200}}}}},
        {"a changed middle: head and tail copied, their distances differ",
         {{a, {}}, {changed, {{0, 998, 1000, 1000}}}}},
        {"false claims", {{a, {}}, {b.substr(0, 1000), {{0, 1000, 1000, 1000}}}}},
        {"a distance before the stream's start", {{a, {{10, 20, 11, 20}}}}},
        {"distances of 32768 and 32769", {{b, {}}, {b, {{0, 100, 40000, 100}, {39000, 800, 32768, 800}}}}},
        {"a distance beyond the window", {{b, {}}, {b, {{0, 1000, 40000, 1000}}}}},
        {"a zero distance", {{a, {{0, 10, 0, 10}}}}},
        {"alignments overlapping, out of order and past the end",
         {{a, {}}, {a, {{100, 200, 1000, 200}, {150, 10, 1000, 10}, {50, 10, 1000, 10}, {900, 200, 1000, 200}}}}},
        {"a source longer than its piece", {{a, {}}, {a.substr(0, 10), {{0, 10, 1000, 5000}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        roundTrip(c.pieces);
    }
}

// Rows that repeat the row before, but for a few cells: the copies make
// them a small fraction of the text (all literals would be larger than it).
TEST(MatchDeflater, RowsThatRepeatCompressToAFraction) {
    std::vector<Piece> rows;
    std::uint32_t state = 7;
    std::size_t total = 0;
    for (int r = 0; r < 2000; ++r) {
        state = state * 1103515245u + 12345u;
        const std::string changing = std::to_string(state % 1000);
        Piece row;
        row.text = "<row><c><v>" + changing + "</v></c>";
        const auto head = static_cast<std::uint32_t>(row.text.size());
        row.text += "<c t=\"s\"><v>12</v></c><c><v>4.081</v></c><c><v>-2.19</v></c></row>";
        if (!rows.empty()) {
            const std::string& before = rows.back().text;
            const auto beforeHead = static_cast<std::uint32_t>(before.find("<c t="));
            const auto length = static_cast<std::uint32_t>(before.size());
            // Two copies around the changing number, whose length of 1 to 3 digits shifts the
            // tail. With 123 before and 45 now, beforeHead is 22, head 21 and length 88: the
            // head's distance is 88, the tail's 88 - 22 + 21 = 87.
            row.alignments = {{0, head, length, beforeHead},
                              {head, static_cast<std::uint32_t>(row.text.size()) - head, length - beforeHead + head,
                               length - beforeHead}};
        }
        total += row.text.size();
        rows.push_back(row);
    }
    EXPECT_LT(roundTrip(rows), total / 5);
}

// The sink fails after some bytes: the stream says so.
TEST(MatchDeflater, AFailedWriteFailsTheStream) {
    class FullSink final : public WorkbookSink {
    public:
        explicit FullSink(std::size_t room) : room_(room) {}
        bool write(std::string_view bytes) override {
            // A refused write takes no room, so a smaller one after it could still succeed: the
            // stream has to remember the failure itself.
            if (bytes.size() > room_) return false;
            room_ -= bytes.size();
            return true;
        }
        bool overwrite(std::uint64_t, std::string_view) override { return false; }

    private:
        std::size_t room_;
    };
    // No room at all, room for a part, and room for most of it: the last fails only because 400000
    // pseudo-random bytes stay larger than 300000 when compressed.
    for (const std::size_t room : {std::size_t{0}, std::size_t{5000}, std::size_t{300000}}) {
        FullSink sink(room);
        MatchDeflater stream(sink);
        std::string text = pattern(400000, 3);
        stream.add(text, {});
        EXPECT_FALSE(stream.finish()) << "room " << room;
        EXPECT_TRUE(stream.failed());
    }
}

}  // namespace
}  // namespace strovik
