#pragma once
// The one way Strovik starts a thread. A system that has no thread (or no
// memory for one) to give says no at the start, and the caller does the
// work itself. Whatever a started thread throws, a failed allocation among
// it, is kept and handed on as a failure of the work, never left to end
// the program (std::terminate).

#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace strovik::platform {

class WorkerThreads {
public:
    static constexpr unsigned kNoLimit = std::numeric_limits<unsigned>::max();
    // What a thread threw, told on that thread once it is kept: where those
    // who wait for that thread's work are woken or told.
    using Failed = std::function<void(const std::exception_ptr& failure)>;

    // At most `limit` threads at once are started (a test's way of making
    // the system say no).
    explicit WorkerThreads(unsigned limit = kNoLimit, Failed failed = {}) : limit_(limit), failed_(std::move(failed)) {}
    // Waits for every thread; a failure not thrown by join() is dropped
    // (the owner is going, on a failure of its own).
    ~WorkerThreads() { wait(); }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts `work` on a thread of its own; false when `limit` are started
    // already or the system has no thread to give.
    template <class Work>
    [[nodiscard]] bool start(Work&& work) {
        if (threads_.size() >= limit_) return false;
        try {
            threads_.emplace_back([this, work = std::forward<Work>(work)]() mutable { run(work); });
        } catch (const std::system_error&) {
            return false;
        } catch (const std::bad_alloc&) {  // no memory left for another thread
            return false;
        }
        return true;
    }

    // Waits for every thread started, then throws again the first failure
    // of one, if any.
    void join() {
        wait();
        const std::scoped_lock lock(mutex_);
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

    // Waits for every thread started, throwing nothing.
    void wait() {
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
    }

    bool empty() const { return threads_.empty(); }
    std::size_t size() const { return threads_.size(); }

private:
    template <class Work>
    void run(Work& work) noexcept {
        try {
            work();
        } catch (...) {
            std::exception_ptr failure = std::current_exception();
            {
                const std::scoped_lock lock(mutex_);
                if (!failure_) failure_ = failure;
            }
            if (!failed_) return;
            try {
                failed_(failure);
            } catch (...) {  // the failure is kept all the same
            }
        }
    }

    const unsigned limit_;
    const Failed failed_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::exception_ptr failure_;
};

// What a failure says: the exception's own text, or that it had none.
std::string failureText(const std::exception_ptr& failure);

}  // namespace strovik::platform
