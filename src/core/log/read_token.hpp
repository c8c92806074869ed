#pragma once
// The say another thread has over a reading of logs, and what it learns of
// it: stop it for good, hold it while a command wants the cores, and the
// bytes read so far. One token serves every log the reading takes in turn
// and every thread that reads for it; the readers look at it between two
// blocks of a log, never per row.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

namespace strovik {

// How far a reading has come, in bytes of log: of the log a reader is in
// and of all the logs of the reading (those before it counted whole).
struct ReadProgress {
    std::uint64_t fileRead = 0;
    std::uint64_t fileSize = 0;
    std::uint64_t runRead = 0;
    std::uint64_t runSize = 0;
    // The log the first two are of (several may be read at once); only
    // valid while the report is looked at.
    std::string_view fileName = {};
};

class ReadToken {
public:
    // For good; a held reading ends too.
    void stop() {
        stopFromSignal();
        hold(false);
    }
    // The stop alone, as a signal handler may ask it: it does not wake a
    // held reading, so a reading that may be held is stopped with stop().
    void stopFromSignal() noexcept { stop_.store(true, std::memory_order_relaxed); }
    void hold(bool on) {
        held_.store(on);
        if (!on) held_.notify_all();
    }
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }
    // Returns once the reading is not held, or stopped.
    void waitWhileHeld() const {
        while (held_.load() && !stopped()) held_.wait(true);
    }

    // The bytes of all the logs of the reading, set before it starts.
    void setSize(std::uint64_t bytes) { size_ = bytes; }
    std::uint64_t size() const { return size_; }
    std::uint64_t bytesRead() const { return read_.load(std::memory_order_relaxed); }

    // Who shows the bytes as they are read (a front end): told, from the
    // thread that read them, every block or so, by every thread at once
    // when several read. Set before the reading starts.
    void watch(std::function<void(const ReadProgress&)> watcher) { watcher_ = std::move(watcher); }

    // `delta` more bytes read, of a log now read up to `fileRead`.
    void counted(std::uint64_t delta, std::uint64_t fileRead, std::uint64_t fileSize, std::string_view fileName) {
        const std::uint64_t runRead = read_.fetch_add(delta, std::memory_order_relaxed) + delta;
        if (watcher_) watcher_({fileRead, fileSize, runRead, size_, fileName});
    }
    // Bytes counted as read without reading them (a log not read whole).
    void pass(std::uint64_t bytes) { read_.fetch_add(bytes, std::memory_order_relaxed); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
    std::atomic<std::uint64_t> read_{0};
    std::uint64_t size_ = 0;
    std::function<void(const ReadProgress&)> watcher_;
};

class LogRead;

// Another reader of the log that `counting` reads (see LogRead).
struct AlongsideOf {
    LogRead& counting;
};

// One log read under a token, by one reader or by several that share it
// (the writers of one file each read the whole log): every reader asks it
// at each block whether to go on, and the first one's bytes are counted.
// Read again from its start (a shared file written anew by one writer), it
// counts only what goes beyond.
class LogRead {
public:
    LogRead(ReadToken& token, std::uint64_t size, std::string_view name) : token_(token), size_(size), name_(name) {}
    // Another reader of the log: it stops with the one that counts, and
    // counts nothing.
    explicit LogRead(AlongsideOf other)
        : token_(other.counting.token_),
          size_(other.counting.size_),
          name_(other.counting.name_),
          counting_(&other.counting) {}
    LogRead(const LogRead&) = delete;
    LogRead& operator=(const LogRead&) = delete;

    // A reader at a block, `consumed` bytes of the log read; false: read no
    // further. A held reading waits here. Out of line: the readers call it
    // from code that runs for every record.
    bool goOn(std::uint64_t consumed);
    // Whether a reader of the log was stopped before its end. A log read
    // to its end before the stop came is whole.
    bool cutShort() const { return cutShort_; }
    // The reading is over: the log counts whole from now on.
    void finish() {
        token_.pass(size_ - read_);
        read_ = size_;
    }

private:
    ReadToken& token_;
    const std::uint64_t size_;
    const std::string_view name_;
    LogRead* const counting_ = nullptr;
    std::uint64_t read_ = 0;
    std::atomic<bool> cutShort_{false};
};

}  // namespace strovik
