#include "core/platform/thread_memory.hpp"

#include <cstddef>  // first: it tells whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#endif

namespace strovik::platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLargeFrames = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLargeFrames = true;
#else
constexpr bool kLargeFrames = false;
#endif
#else
constexpr bool kLargeFrames = false;
#endif

}  // namespace

void limitThreadMemory() {
#if defined(__GLIBC__)
    constexpr int kHeaps = 4;
    (void)mallopt(M_ARENA_MAX, kHeaps);
    // AddressSanitizer's frames are several times larger: its builds keep
    // the default stack.
    if (kLargeFrames) return;
    constexpr std::size_t kStack = std::size_t{2} << 20;
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0) return;
    if (pthread_attr_setstacksize(&attributes, kStack) == 0) (void)pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
#endif
}

}  // namespace strovik::platform
