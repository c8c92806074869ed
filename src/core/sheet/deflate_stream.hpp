#pragma once
// One raw deflate stream (as a zip entry holds it) made of chunks that are
// compressed on worker threads at once and joined in order, as parallel
// gzip tools do: each chunk is primed with the 32 KB of text before it, so
// matches reach across the seams, and ends on a byte boundary (an empty
// stored block), so the chunks' outputs simply follow one another; the last
// ends the stream. The checksum of the whole is combined from the chunks'.
//
// Memory is bounded: at most a few chunks per worker are in flight; the
// writer waits for the oldest to be written before it hands over another.
// With no workers every chunk is compressed on the writer's thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/sheet/workbook_sink.hpp"

namespace strovik {

struct DeflateSettings {
    // zlib's level. On a sheet's XML, which repeats itself at every row,
    // 3 is both faster and smaller than 1 and 2 (its longer matches leave
    // fewer symbols to code) and about twice as fast as 6 (measured in
    // docs/performance.md).
    int level = 3;
    // Threads compressing besides the writer; 0 compresses on the writer's.
    unsigned workers = 0;
    std::size_t chunkSize = std::size_t{1} << 18;

    // One worker per core, up to four: compressing takes several times the
    // work of formatting the rows, and the writer's thread waits while the
    // workers are all busy.
    static DeflateSettings forThisMachine();
};

class DeflateStream {
public:
    // The compressed bytes go to `out`, in order.
    DeflateStream(WorkbookSink& out, const DeflateSettings& settings);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Text to compress is appended here; flushIfFull() hands it over in chunks.
    std::string& text() { return text_; }
    void flushIfFull() {
        if (text_.size() >= chunkSize_) handOver(false);
    }
    // Compresses the rest and ends the stream; false when anything was not
    // compressed or not stored.
    [[nodiscard]] bool finish();
    bool failed() const { return failed_; }

    // Of the text, once finished.
    std::uint32_t crc() const { return crc_; }
    std::uint64_t textSize() const { return textSize_; }
    // Compressed bytes handed to the sink.
    std::uint64_t compressedSize() const { return compressedSize_; }

    struct Chunk;
    class Compressor;

private:
    std::unique_ptr<Chunk> takeChunk();
    void handOver(bool last);
    void writeOut(Chunk& chunk);
    void work();

    WorkbookSink& out_;
    int level_;
    std::size_t chunkSize_;
    std::string text_;
    std::string window_;  // the last 32 KB handed over
    std::uint32_t crc_ = 0;
    std::uint64_t textSize_ = 0;
    std::uint64_t compressedSize_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    std::unique_ptr<Compressor> own_;  // with no workers

    std::size_t inFlightLimit_ = 0;
    std::deque<std::unique_ptr<Chunk>> inFlight_;  // in stream order
    std::deque<Chunk*> queued_;                    // not yet taken by a worker
    std::vector<std::unique_ptr<Chunk>> spare_;    // written out, to be used again (the writer's)
    std::mutex mutex_;
    std::condition_variable queuedOrStopping_;
    std::condition_variable compressed_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace strovik
