/*
 * Turns a kept exception into text by rethrowing it, with a fixed text for a null pointer or
 * anything not derived from std::exception.
 */
#include "core/platform/worker_threads.hpp"

namespace strovik::platform {

std::string failureText(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown failure";
}

}  // namespace strovik::platform
