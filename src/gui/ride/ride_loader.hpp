#pragma once
// Reads rides off the window's thread. One job at a time: a new job stops
// the one before (its result is never delivered). Results, progress and a
// failure arrive on the window's thread, through the receiver's event
// queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "core/log/read_token.hpp"
#include "core/platform/worker_threads.hpp"

namespace strovik::gui {

class RideLoader {
public:
    // `receiver`: results and progress run as its queued calls (dropped
    // once it is gone).
    explicit RideLoader(QObject& receiver) : receiver_(receiver) {}
    ~RideLoader() { stop(); }
    RideLoader(const RideLoader&) = delete;
    RideLoader& operator=(const RideLoader&) = delete;

    // Runs `work` on the worker thread; it returns the function to run on
    // the window's thread with the result. `work` reads under the job's
    // token (stopped when a new job starts); `onProgress` hears how much
    // of the log the token has counted, in thousandths.
    using Work = std::function<std::function<void()>(ReadToken& token)>;
    void start(Work work, std::function<void(int permille)> onProgress = {});

    // Told, instead of a result, what a job failed on (its memory ran out).
    void onFailure(std::function<void(const QString& why)> failed) { failed_ = std::move(failed); }

    // Stops the running job, if any, and waits for its thread.
    void stop();

    bool running() const { return running_ && !running_->load(); }

private:
    QObject& receiver_;
    std::unique_ptr<platform::WorkerThreads> thread_;
    std::shared_ptr<ReadToken> token_;
    std::shared_ptr<std::atomic<bool>> running_;  // set once the job is over
    std::function<void(const QString&)> failed_;
    std::uint64_t job_ = 0;
};

}  // namespace strovik::gui
