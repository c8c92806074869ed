#pragma once
// The address space a thread takes before it does anything: its stack and
// the allocator's heaps.

namespace strovik::platform {

// With glibc each thread's stack reserves 8 MB (the stack limit) and each
// further heap of the allocator 64 MB, up to eight heaps per core: a run of
// many jobs under an address-space limit (ulimit -v) ran out of memory on
// those reservations alone, a worker's buffer then failing mid-run. Threads
// started after this get a 2 MB stack (a conversion needs less than a
// quarter of that) and share four heaps. Elsewhere nothing.
void limitThreadMemory();

}  // namespace strovik::platform
