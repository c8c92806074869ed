#pragma once
// Files that must not outlive the process when it is stopped by Ctrl-C or
// a termination request (SIGINT and SIGTERM; on Windows the console's
// Ctrl-C, Ctrl-Break and close events): their names are removed, then the
// process ends with 130 (interrupt) or 143 (termination). A process that
// can stop its work cleanly may ask for the first stop to be told to it
// instead.
//
// The handler may only use what is safe inside a signal handler, so the
// names wait in a fixed table of fixed-size slots and it calls nothing but
// the removal of a name and the process's exit.

#include <cstddef>
#include <filesystem>

namespace strovik::platform {

// Files that can wait for removal at once. A run keeps fewer than this
// open at any time (see the conversion run's limits).
inline constexpr std::size_t kCleanupSlots = 160;

inline constexpr int kExitInterrupted = 130;
inline constexpr int kExitTerminated = 143;

// Installs the handlers; once, from main, before any file is registered.
// A signal the process was started with ignored stays ignored.
//
// With `stop` given, the first stop asks the work to stop instead: `stop`
// (which must be safe in a signal handler) is called, and the process ends
// by itself once the work has stopped, its files removed as a cancel
// removes them; interruptExitCode then tells the code to end with. A
// second stop ends the process at once, as without `stop`.
void installInterruptCleanup(void (*stop)() = nullptr);

// kExitInterrupted or kExitTerminated once a stop was asked through the
// `stop` of installInterruptCleanup; 0 before.
int interruptExitCode();

// Adds `path` to the files removed on an interrupt; returns its slot, or
// -1 when it cannot wait there (table full, name too long): the file then
// stays should the process be stopped, harmless under its temporary name.
[[nodiscard]] int registerForCleanup(const std::filesystem::path& path);
// The file is gone or has its final name: it is not removed any more.
void unregisterForCleanup(int slot);

}  // namespace strovik::platform
