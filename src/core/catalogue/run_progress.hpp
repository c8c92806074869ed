#pragma once
// The bytes of log a run reads, told to the front end as they are read: the
// conversion's and the ride book's progress, summed over every thread that
// reads for the run.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/log/read_observer.hpp"

namespace strovik {

// How far a conversion has read, in bytes of log: of the log being
// converted and of all the logs of the run (those before it counted whole).
struct ReadProgress {
    std::uint64_t fileRead = 0;
    std::uint64_t fileSize = 0;
    std::uint64_t runRead = 0;
    std::uint64_t runSize = 0;
    // The log the first two are of (several may be read at once); only
    // valid during the report.
    std::string_view fileName = {};
};

// Who is told the bytes read: a front end. Reports may come from any
// thread (logs read at once report from their workers), every so often.
class ProgressListener {
public:
    virtual ~ProgressListener() = default;
    // False: stop the run.
    virtual bool readProgress(const ReadProgress& progress) = 0;
};

// The bytes of log a run has read, summed over every thread that reads for
// it, and whether it was told to stop.
class RunProgress {
public:
    RunProgress(ProgressListener& port, std::uint64_t runSize) : port_(port), runSize_(runSize) {}

    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

    // `delta` more bytes read of a file now read up to `fileRead`; false
    // once the port has said to stop.
    bool read(std::uint64_t delta, std::uint64_t fileRead, std::uint64_t fileSize, std::string_view fileName) {
        const std::uint64_t runRead = runRead_.fetch_add(delta, std::memory_order_relaxed) + delta;
        if (stopped()) return false;
        if (!port_.readProgress({fileRead, fileSize, runRead, runSize_, fileName})) stopped_ = true;
        return !stopped();
    }
    // Bytes counted as read without reading them (a log not read whole).
    void pass(std::uint64_t bytes) { runRead_.fetch_add(bytes, std::memory_order_relaxed); }

private:
    ProgressListener& port_;
    const std::uint64_t runSize_;
    std::atomic<std::uint64_t> runRead_{0};
    std::atomic<bool> stopped_{false};
};

// One log's reading within a run. Read again from its start (a shared file
// written anew by one writer), it counts only what goes beyond.
class FileProgress final : public ReadObserver {
public:
    FileProgress(RunProgress& run, std::uint64_t fileSize, std::string_view fileName)
        : run_(run), fileSize_(fileSize), fileName_(fileName) {}

    bool bytesRead(std::uint64_t consumed) override {
        // A log that grew while read counts as the size it had.
        const std::uint64_t now = std::min(consumed, fileSize_);
        const std::uint64_t delta = now > read_ ? now - read_ : 0;
        read_ += delta;
        if (!run_.read(delta, read_, fileSize_, fileName_)) cutShort_ = true;
        return !cutShort_;
    }
    // For the other readers of the log: whether to go on.
    bool goOn() {
        if (run_.stopped()) cutShort_ = true;
        return !cutShort_;
    }
    // Whether a reader of the log was stopped before its end. A log read
    // to its end before the stop came is whole.
    bool cutShort() const { return cutShort_; }
    // The reading is over: the log counts whole from now on.
    void finish() {
        run_.pass(fileSize_ - read_);
        read_ = fileSize_;
    }

private:
    RunProgress& run_;
    const std::uint64_t fileSize_;
    const std::string_view fileName_;
    std::uint64_t read_ = 0;
    std::atomic<bool> cutShort_{false};
};

// The size of a log as its reading counts it; 0 when it cannot be known.
std::uint64_t logSize(const std::filesystem::path& logPath);

}  // namespace strovik
