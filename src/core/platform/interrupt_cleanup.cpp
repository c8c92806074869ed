#include "core/platform/interrupt_cleanup.hpp"

#include <array>
#include <atomic>
#include <cstring>

#ifdef _WIN32
#include <stdlib.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace strovik::platform {

namespace {

using NameChar = std::filesystem::path::value_type;
constexpr std::size_t kLongestName = 4096;  // characters, with the terminator

enum SlotState : int { kFree = 0, kFilling = 1, kReady = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    std::array<NameChar, kLongestName> name{};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slot states");

// Global by necessity: a signal handler reaches nothing else.
std::array<Slot, kCleanupSlots> slots;
// The work's stop, and the exit code of the first stop once it came.
void (*stopWork)() = nullptr;
std::atomic<int> firstStop{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler sets the first stop");

// The first stop, when the work can be stopped: told to it, and true.
bool stoppedWork(int exitCode) {
    if (stopWork == nullptr) return false;
    int none = 0;
    if (!firstStop.compare_exchange_strong(none, exitCode)) return false;
    stopWork();
    return true;
}

void removeRegisteredNames() {
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) != kReady) continue;
#ifdef _WIN32
        ::DeleteFileW(slot.name.data());
#else
        ::unlink(slot.name.data());
#endif
    }
}

#ifdef _WIN32

BOOL WINAPI onConsoleEvent(DWORD event) {
    const int exitCode = event == CTRL_C_EVENT ? kExitInterrupted : kExitTerminated;
    // A console being closed gives no time to stop cleanly.
    if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && stoppedWork(exitCode)) return TRUE;
    removeRegisteredNames();
    ::_exit(exitCode);
}

#else

extern "C" void onStopSignal(int signalNumber) {
    const int exitCode = signalNumber == SIGINT ? kExitInterrupted : kExitTerminated;
    if (stoppedWork(exitCode)) return;
    removeRegisteredNames();
    ::_exit(exitCode);
}

void handle(int signalNumber) {
    struct sigaction previous {};
    if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    // A first stop lets the work go on to where it stops: reads and writes
    // it interrupts are taken up again.
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);  // one stop at a time
    ::sigaction(signalNumber, &action, nullptr);
}

#endif

}  // namespace

void installInterruptCleanup(void (*stop)()) {
    stopWork = stop;
#ifdef _WIN32
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    handle(SIGINT);
    handle(SIGTERM);
#endif
}

int interruptExitCode() { return firstStop.load(); }

int registerForCleanup(const std::filesystem::path& path) {
    const std::filesystem::path::string_type& name = path.native();
    if (name.size() >= kLongestName) return -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
        std::memcpy(slots[i].name.data(), name.c_str(), (name.size() + 1) * sizeof(NameChar));
        slots[i].state.store(kReady, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void unregisterForCleanup(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return;
    slots[static_cast<std::size_t>(slot)].state.store(kFree, std::memory_order_release);
}

}  // namespace strovik::platform
