/*
 * Cuts appended text into chunks, compresses each as a piece of one raw deflate stream and writes
 * the pieces to the sink in the order they were cut. The writer's thread gathers text, hands
 * chunks over and writes the results out, while workers only take chunks from the queue, compress
 * them and mark them done. The queue, the done flags and the stop flag are guarded by the mutex;
 * the totals, the spare chunks and the failure flag belong to the writer's thread. The totals
 * cover the whole text only after finish().
 */
#include "core/sheet/deflate_stream.hpp"

#include <zlib.h>

#include <algorithm>
#include <system_error>

namespace strovik {

namespace {

constexpr std::size_t kWindow = std::size_t{1} << 15;

}  // namespace

DeflateSettings DeflateSettings::forThisMachine() {
    DeflateSettings settings;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() gives 0 when it cannot tell, which is treated like a single core: no
    // workers. Two cores give 2 workers, sixteen give 4.
    settings.workers = cores <= 1 ? 0 : std::min(cores, 4u);
    return settings;
}

// Chunks are used again and again, their buffers kept: fresh ones would
// cost more in zeroed pages than their compression.
struct DeflateStream::Chunk {
    std::string text;
    std::string window;  // the text before it, as its dictionary
    bool last = false;
    std::unique_ptr<char[]> compressed;  // not zeroed: deflate writes it
    std::size_t capacity = 0;
    std::size_t compressedSize = 0;
    std::uint32_t crc = 0;
    bool ok = false;
    bool done = false;

    std::string_view output() const { return {compressed.get(), compressedSize}; }
};

// A zlib stream kept for many chunks (setting one up costs more than a
// chunk's worth of work at the fast levels).
class DeflateStream::Compressor {
public:
    explicit Compressor(int level) {
        // The negative window bits ask zlib for a raw stream with a 32 KB window, without its
        // header and trailer.
        ready_ = deflateInit2(&stream_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Compressor() {
        if (ready_) deflateEnd(&stream_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    void compress(Chunk& chunk) {
        chunk.crc = static_cast<std::uint32_t>(
            crc32_z(0, reinterpret_cast<const Bytef*>(chunk.text.data()), chunk.text.size()));
        // The order matters: the reset drops the state of the chunk before, and only then can the
        // dictionary be set, ahead of the first deflate call.
        chunk.ok = ready_ && deflateReset(&stream_) == Z_OK && prime(chunk.window) && run(chunk);
    }

private:
    bool prime(const std::string& window) {
        return window.empty() || deflateSetDictionary(&stream_, reinterpret_cast<const Bytef*>(window.data()),
                                                      static_cast<uInt>(window.size())) == Z_OK;
    }

    bool run(Chunk& chunk) {
        // Room for the worst case and the flush's empty block: one call does it.
        const std::size_t room = deflateBound(&stream_, static_cast<uLong>(chunk.text.size())) + 16;
        if (chunk.capacity < room) {
            chunk.compressed.reset(new char[room]);
            chunk.capacity = room;
        }
        stream_.next_in = reinterpret_cast<Bytef*>(chunk.text.data());
        stream_.avail_in = static_cast<uInt>(chunk.text.size());
        stream_.next_out = reinterpret_cast<Bytef*>(chunk.compressed.get());
        stream_.avail_out = static_cast<uInt>(room);
        const int result = deflate(&stream_, chunk.last ? Z_FINISH : Z_SYNC_FLUSH);
        // A flush that fills the output to its last byte may have more to give, so it counts as
        // complete only when space is left over.
        const bool complete = chunk.last ? result == Z_STREAM_END
                                         : (result == Z_OK && stream_.avail_in == 0 && stream_.avail_out > 0);
        chunk.compressedSize = room - stream_.avail_out;
        return complete;
    }

    z_stream stream_{};
    bool ready_ = false;
};

DeflateStream::DeflateStream(WorkbookSink& out, const DeflateSettings& settings)
    : out_(out), level_(settings.level), chunkSize_(std::max<std::size_t>(settings.chunkSize, 1)) {
    text_.reserve(chunkSize_ + chunkSize_ / 4);
    for (unsigned w = 0; w < settings.workers; ++w) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // fewer workers, or none: the writer compresses itself
        }
    }
    // Three workers allow 6 chunks in flight, so a worker that ends one can find another queued
    // while the writer waits for the oldest.
    inFlightLimit_ = 2 * workers_.size();
    if (workers_.empty()) own_ = std::make_unique<Compressor>(level_);
}

DeflateStream::~DeflateStream() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that a worker between testing the condition and going to sleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    queuedOrStopping_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void DeflateStream::work() {
    Compressor compressor(level_);
    std::unique_lock lock(mutex_);
    for (;;) {
        queuedOrStopping_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
        // Stopping alone does not end a worker: chunks still queued are compressed first.
        if (queued_.empty()) return;
        Chunk* chunk = queued_.front();
        queued_.pop_front();
        // Once off the queue the chunk is this worker's alone until done is set, so the slow part
        // runs without the lock.
        lock.unlock();
        compressor.compress(*chunk);
        lock.lock();
        chunk->done = true;
        compressed_.notify_all();
    }
}

void DeflateStream::writeOut(Chunk& chunk) {
    // After the first failure nothing more is written or counted, as later chunks would follow a
    // gap.
    if (failed_) return;
    if (!chunk.ok || !out_.write(chunk.output())) {
        failed_ = true;
        return;
    }
    // Combining needs the length of the text that follows, and it depends on order, so chunks must
    // come here in stream order.
    crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, chunk.crc, static_cast<z_off_t>(chunk.text.size())));
    textSize_ += chunk.text.size();
    compressedSize_ += chunk.compressedSize;
}

std::unique_ptr<DeflateStream::Chunk> DeflateStream::takeChunk() {
    if (spare_.empty()) return std::make_unique<Chunk>();
    std::unique_ptr<Chunk> chunk = std::move(spare_.back());
    spare_.pop_back();
    chunk->text.clear();
    chunk->done = false;
    chunk->ok = false;
    return chunk;
}

void DeflateStream::handOver(bool last) {
    std::unique_ptr<Chunk> chunk = takeChunk();
    chunk->last = last;
    // The swaps move text and dictionary without copying. text_ gets back an emptied buffer;
    // window_ gets old bytes, which are replaced below.
    chunk->window.swap(window_);
    chunk->text.swap(text_);
    text_.reserve(chunkSize_ + chunkSize_ / 4);
    // The next chunk's dictionary: this one's end, with what came before
    // when this one is shorter than a window.
    if (chunk->text.size() >= kWindow) {
        window_.assign(chunk->text, chunk->text.size() - kWindow);
    } else {
        window_ = chunk->window;
        window_.append(chunk->text);
        // A full window of 32768 bytes and a chunk of 4096 make 36864, so the first 4096 are
        // dropped.
        if (window_.size() > kWindow) window_.erase(0, window_.size() - kWindow);
    }

    if (own_) {
        own_->compress(*chunk);
        writeOut(*chunk);
        spare_.push_back(std::move(chunk));
        return;
    }
    std::unique_lock lock(mutex_);
    while (inFlight_.size() >= inFlightLimit_) {
        // Only the writer's thread removes chunks from this list, so the reference stays valid
        // while the lock is released for the write.
        Chunk& oldest = *inFlight_.front();
        compressed_.wait(lock, [&] { return oldest.done; });
        lock.unlock();
        writeOut(oldest);
        lock.lock();
        spare_.push_back(std::move(inFlight_.front()));
        inFlight_.pop_front();
    }
    queued_.push_back(chunk.get());
    inFlight_.push_back(std::move(chunk));
    lock.unlock();
    queuedOrStopping_.notify_one();
}

bool DeflateStream::finish() {
    if (finished_) return !failed_;
    finished_ = true;
    // The last chunk is handed over even when its text is empty, because it carries the end of the
    // stream.
    handOver(true);
    std::unique_lock lock(mutex_);
    while (!inFlight_.empty()) {
        Chunk& oldest = *inFlight_.front();
        compressed_.wait(lock, [&] { return oldest.done; });
        lock.unlock();
        writeOut(oldest);
        lock.lock();
        spare_.push_back(std::move(inFlight_.front()));
        inFlight_.pop_front();
    }
    return !failed_;
}

}  // namespace strovik
