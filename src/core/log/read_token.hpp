#pragma once
// The say another thread has over a reading of logs: stop it for good, or
// hold it while a command wants the cores. One token serves every log the
// reading takes in turn and every thread that reads for it; the readers
// look at it between two blocks of a log.

#include <atomic>

namespace strovik {

class ReadToken {
public:
    // For good; a held reading ends too.
    void stop() {
        stop_.store(true, std::memory_order_relaxed);
        hold(false);
    }
    void hold(bool on) {
        held_.store(on);
        if (!on) held_.notify_all();
    }
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }
    // Returns once the reading is not held, or stopped.
    void waitWhileHeld() const {
        while (held_.load() && !stopped()) held_.wait(true);
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
};

}  // namespace strovik
