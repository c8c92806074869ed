#include "core/app/parallel_run.hpp"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <exception>

#include "core/platform/path_text.hpp"
#include "core/platform/worker_threads.hpp"

namespace strovik::run {

namespace {

// Converts up to `jobs` files at once. Workers take the files in list
// order, each into a temporary file; the calling thread gives each its
// name and reports it in list order as it is done, so that the messages
// and the output folder come out exactly as one file at a time would
// leave them. Workers keep at most 2 x jobs files ahead of the calling
// thread, which bounds the temporary files that wait for their turn.
class ParallelRun {
public:
    ParallelRun(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                const std::string& userVin, const RunOutputs& outputs, unsigned jobs, unsigned threadLimit,
                ReadToken& token)
        : plan_(plan),
          outputFolder_(outputFolder),
          userVin_(userVin),
          outputs_(outputs),
          token_(token),
          outcomes_(plan.size()),
          files_(plan.size()),
          done_(plan.size(), false),
          ahead_(2 * static_cast<std::size_t>(jobs)),
          workers_(threadLimit, [this](const std::exception_ptr&) { workerFailed(); }) {
        for (unsigned j = 0; j < jobs; ++j)
            if (!workers_.start([this] { work(); })) break;
    }
    // The files not given their names go with their temporary files.
    ~ParallelRun() { stopAndJoin(); }

    // False when not one worker could be started.
    bool working() const { return !workers_.empty(); }

    // Waits for file i (the one after those placed so far) and gives it its
    // own name. Nothing when the run was stopped before the file was
    // started: it never will be. What a worker threw (its memory ran out)
    // is thrown here, once the others have ended, as if this thread had
    // converted the file.
    std::optional<FileOutcome> place(std::size_t i) {
        {
            std::unique_lock lock(mutex_);
            finished_.wait(lock, [&] { return done_[i] || (stopSeen_ && i >= next_) || failed_; });
            if (failed_) {
                lock.unlock();
                stopAndJoin();
                workers_.join();
            }
            if (!done_[i]) return std::nullopt;
            placed_ = i + 1;
        }
        advance_.notify_all();
        const FileOutcome outcome = files_[i]
                                        ? placeOutput(*files_[i], outputFolder_ / pathFromText(plan_[i].outputName),
                                                      outcomes_[i])
                                        : outcomes_[i];
        files_[i].reset();
        return outcome;
    }

    // No file is started after this; those started are finished. Returns
    // the count of files started (they are always the first ones).
    std::size_t stopAndJoin() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        advance_.notify_all();
        workers_.wait();
        return next_;
    }

private:
    void workerFailed() {
        {
            std::lock_guard lock(mutex_);
            failed_ = true;
            stop_ = true;
        }
        finished_.notify_all();
        advance_.notify_all();
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            advance_.wait(lock, [&] { return stop_ || next_ >= plan_.size() || next_ < placed_ + ahead_; });
            // After a cancel no file is started: those under way come back
            // cancelled, and the first of them, or the first not started,
            // ends the placing.
            if (token_.stopped()) {
                stopSeen_ = true;
                finished_.notify_all();
                return;
            }
            if (stop_ || next_ >= plan_.size()) return;
            const std::size_t i = next_++;
            lock.unlock();
            const std::filesystem::path finalPath = outputFolder_ / pathFromText(plan_[i].outputName);
            FileOutcome outcome;
            std::unique_ptr<platform::OutputFile> output;
            if (nameCanTakeAFile(finalPath)) output = outputs_.file(outputFolder_);
            if (output && output->isOpen()) outcome = convertLog(plan_[i], *output, outputs_.format, token_, userVin_);
            lock.lock();
            outcomes_[i] = outcome;
            files_[i] = std::move(output);
            done_[i] = true;
            finished_.notify_all();
        }
    }

    const std::vector<PlannedFile>& plan_;
    const std::filesystem::path& outputFolder_;
    const std::string& userVin_;
    const RunOutputs& outputs_;
    ReadToken& token_;
    std::vector<FileOutcome> outcomes_;
    std::vector<std::unique_ptr<platform::OutputFile>> files_;
    std::vector<bool> done_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::condition_variable advance_;
    std::size_t next_ = 0;    // the next file a worker takes
    std::size_t placed_ = 0;  // files given their own names
    bool stop_ = false;
    bool stopSeen_ = false;            // a worker met the token stopped: no file is started after it
    bool failed_ = false;              // a worker threw: the run ends on it
    platform::WorkerThreads workers_;  // last: they end before what they use goes
};

}  // namespace

void convertAtOnce(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                   const ConversionOptions& options, const RunOutputs& outputs, unsigned jobs, UiPort& port,
                   ReadToken& token, Report& report) {
    const std::size_t count = plan.size();
    ParallelRun run(plan, outputFolder, options.vinText, outputs, jobs, options.threadLimit, token);
    // Not one thread to be had: the calling thread does it all.
    if (!run.working()) {
        convertInTurn(plan, outputFolder, options, outputs, 1, port, token, report);
        return;
    }
    std::optional<std::size_t> cancelledAt;
    std::size_t started = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (!cancelledAt) {
            port.conversionProgress(i, count, plan[i].fileName);
            if (token.stopped()) {
                cancelledAt = i;
                started = run.stopAndJoin();
            }
        }
        // After a cancel the files already under way are finished; they are
        // complete, so they are reported like any other.
        if (cancelledAt && i >= started) break;
        const std::optional<FileOutcome> placed = run.place(i);
        if (!placed) {
            report.cancelled(i, count);
            return;
        }
        const FileOutcome& outcome = *placed;
        if (outcome.opened) report.outputOpened(plan[i].outputName);
        if (outcome.cancelled) {
            report.abandoned(plan[i].outputName, false);
            report.cancelled(i, count);
            return;
        }
        if (!reportOutcome(report, plan[i], outcome)) return;
    }
    if (cancelledAt) report.cancelled(started, count);
}

}  // namespace strovik::run
