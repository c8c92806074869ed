#pragma once
// Reads rides off the window's thread. One job at a time: a new job stops
// the one before (its result is never delivered). Results and progress
// arrive on the window's thread, through the receiver's event queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include <QObject>

#include "core/log/read_token.hpp"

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
    // the window's thread with the result. `work` gets the job's token
    // (stopped when a new job starts) and a progress reporter (permille done).
    using Work =
        std::function<std::function<void()>(const ReadToken& token, const std::function<void(int permille)>& progress)>;
    void start(Work work, std::function<void(int permille)> onProgress);

    // Stops the running job, if any, and waits for its thread.
    void stop();

    bool running() const { return running_ && !running_->load(); }

private:
    QObject& receiver_;
    std::thread thread_;
    std::shared_ptr<ReadToken> stop_;
    std::shared_ptr<std::atomic<bool>> running_;  // set once the job is over
    std::uint64_t job_ = 0;
};

}  // namespace strovik::gui
