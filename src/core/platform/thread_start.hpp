#pragma once
// The one way the core starts a worker thread: a system that has no thread
// (or no memory for one) to give says no, and the caller does the work
// itself, instead of the run ending on an exception.

#include <cstddef>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace strovik::platform {

// Starts `work` on a thread of its own unless `threads` holds `limit`
// already or the system has no thread to give; false then.
template <class Work>
bool startThread(std::vector<std::jthread>& threads, unsigned limit, Work&& work) {
    if (threads.size() >= limit) return false;
    try {
        threads.emplace_back(std::forward<Work>(work));
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {  // no memory left for another thread
        return false;
    }
    return true;
}

}  // namespace strovik::platform
