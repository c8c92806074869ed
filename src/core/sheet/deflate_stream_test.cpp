/*
 * Compresses generated rows into sinks held in memory and checks what comes out. One test varies
 * workers, chunk size and text length, then inflates the output as a single raw stream and
 * compares text, checksum and sizes. The other limits what the sink accepts and expects the stream
 * to report the failure. Both take their text from the same generator, which repeats itself
 * exactly from run to run.
 */
#include "core/sheet/deflate_stream.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

namespace strovik {
namespace {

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
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    std::string out;
    std::string buffer(1 << 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    // inflate returns Z_OK only while it makes progress, so a stream cut short leaves the loop
    // with an error code instead of running forever.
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

// Rows alike enough that matches reach back across chunks, with some
// pseudo-random cells that do not compress.
std::string sheetLikeText(std::size_t size) {
    std::string text;
    // A fixed start and unsigned arithmetic that wraps give the same cells in each run, so a
    // failure can be repeated.
    std::uint32_t state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += "<row><c><v>" + std::to_string(state % 100000) + "</v></c><c t=\"inlineStr\"><is><t>Drive</t></is></c>";
        text.push_back(static_cast<char>(state >> 24));
        text += "</row>";
    }
    // The last row usually passes the size asked for and is cut, so the text can end in the middle
    // of a tag.
    text.resize(size);
    return text;
}

// One stream, however many workers and however large the chunks: it
// inflates to the text given, in order, with the text's checksum.
TEST(DeflateStream, ChunksJoinIntoOneStreamOfTheTextWhateverTheWorkers) {
    struct Case {
        unsigned workers;
        std::size_t chunkSize;
        std::size_t textSize;
    };
    // With an empty text the loop below does not run, and the stream consists of the empty last
    // chunk from finish().
    const Case cases[] = {
        {0, 1 << 17, 0},       {0, 1 << 17, 1000},    {0, 4096, 300000},   {1, 4096, 300000},
        {3, 4096, 300000},     {3, 100, 20000},       {2, 1 << 15, 70000},  // chunks shorter and longer than a window
        {3, 1 << 17, 1 << 20}, {2, 40000, 40000 * 5},                       // text ends on a chunk's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.workers) + " workers, chunks of " + std::to_string(c.chunkSize) + ", " +
                     std::to_string(c.textSize) + " bytes");
        const std::string text = sheetLikeText(c.textSize);
        StringWorkbookSink sink;
        DeflateStream stream(sink, {.level = 1, .workers = c.workers, .chunkSize = c.chunkSize});
        // Handed over in pieces of every size, as rows come.
        for (std::size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece % 997 + 13) {
            // The pieces grow as 1, 14, 27 and so on, and append stops at the text's end. Chunks
            // therefore tend to end somewhat past chunkSize, not exactly on it.
            stream.text().append(text, at, piece);
            stream.flushIfFull();
        }
        ASSERT_TRUE(stream.finish());
        EXPECT_EQ(inflated(sink.data), text);
        EXPECT_EQ(stream.crc(), crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
        EXPECT_EQ(stream.textSize(), text.size());
        EXPECT_EQ(stream.compressedSize(), sink.data.size());
        if (c.textSize > 100000) {
            EXPECT_LT(sink.data.size(), text.size() / 2) << "chunks compressed as if alone";
        }
    }
}

// The sink fails after some bytes: the stream says so, whatever the workers.
TEST(DeflateStream, AFailedWriteFailsTheStream) {
    class FullSink final : public WorkbookSink {
    public:
        explicit FullSink(std::size_t room) : room_(room) {}
        bool write(std::string_view bytes) override {
            // A refused write uses up no room, so a smaller one after it could still fit. The
            // stream has to remember the first failure rather than rely on the last write.
            if (bytes.size() > room_) return false;
            room_ -= bytes.size();
            return true;
        }
        bool overwrite(std::uint64_t, std::string_view) override { return false; }

    private:
        std::size_t room_;
    };
    const std::string text = sheetLikeText(200000);
    for (const unsigned workers : {0u, 2u}) {
        for (const std::size_t room : {std::size_t{0}, std::size_t{5000}, std::size_t{20000}}) {
            FullSink sink(room);
            DeflateStream stream(sink, {.level = 1, .workers = workers, .chunkSize = 8192});
            // The whole text is set at once, so flushIfFull() hands over all 200000 bytes as one
            // chunk, far above chunkSize, and finish() adds an empty one.
            stream.text() = text;
            stream.flushIfFull();
            EXPECT_FALSE(stream.finish()) << workers << " workers, room " << room;
            EXPECT_TRUE(stream.failed());
        }
    }
}

}  // namespace
}  // namespace strovik
