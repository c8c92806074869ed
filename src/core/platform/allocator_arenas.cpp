/*
 * Caps glibc's malloc at four arenas for the whole process; elsewhere does nothing.
 */
#include "core/platform/allocator_arenas.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace strovik::platform {

void limitAllocatorArenas() {
#if defined(__GLIBC__)
    constexpr int kArenas = 4;
    (void)mallopt(M_ARENA_MAX, kArenas);
#endif
}

}  // namespace strovik::platform
