#pragma once
// How many heaps of its own the C library's allocator gives threads.

namespace strovik::platform {

// glibc reserves 64 MB of address space for each further heap, up to eight
// per core: a run of many jobs under an address-space limit (ulimit -v)
// ran out of memory on those reservations alone, mid-run. A few heaps
// shared among the threads serve the conversion as well. Elsewhere nothing.
void limitAllocatorArenas();

}  // namespace strovik::platform
