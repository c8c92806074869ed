#include "core/platform/interrupt_cleanup.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>

#include "core/platform/temp_file.hpp"
#include "testing/temp_folder.hpp"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace strovik::platform {
namespace {

#ifndef _WIN32
// Runs `child` in a child process for SIGINT and for SIGTERM, with a folder
// for its files: it must end with the signal's exit code and leave the
// folder empty.
void expectEndedBySignal(
    const std::function<void(int signalNumber, int exitCode, const std::filesystem::path& folder)>& child) {
    struct Case {
        int signalNumber;
        int exitCode;
    };
    for (const Case& c : {Case{SIGINT, kExitInterrupted}, Case{SIGTERM, kExitTerminated}}) {
        SCOPED_TRACE(c.signalNumber);
        strovik::testing::TempFolder folder;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            child(c.signalNumber, c.exitCode, folder.path());
            ::_exit(99);  // not reached when the handler works
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
}

// A child process with files under way is stopped: they go, the next
// registered one included, and the exit code tells the signal.
TEST(InterruptCleanup, StopSignalsRemoveTheFilesUnderWayAndExitWithTheirCodes) {
    expectEndedBySignal([](int signalNumber, int, const std::filesystem::path& folder) {
        installInterruptCleanup();
        TempFile first(folder);
        TempFile second(folder);
        {
            TempFile gone(folder);  // removed and its slot freed before the signal
        }
        TempFile third(folder);
        const bool written = first.write("rows") && second.write("rows") && third.write("rows");
        ::raise(signalNumber);
        ::_exit(written ? 0 : 1);
    });
}

std::atomic<bool> workStopped{false};
void stopWork() { workStopped.store(true); }

// With a stop for the work, the first signal is only told to it (the files
// stay for the work to deal with) and a second one ends the process as
// before.
TEST(InterruptCleanup, FirstStopGoesToTheWorkAndASecondEndsAtOnce) {
    expectEndedBySignal([](int signalNumber, int exitCode, const std::filesystem::path& folder) {
        installInterruptCleanup(stopWork);
        TempFile file(folder);
        const bool before = interruptExitCode() == 0 && file.write("rows");
        ::raise(signalNumber);
        // Told, and still here: the file with it.
        const bool told = workStopped.load() && interruptExitCode() == exitCode && !std::filesystem::is_empty(folder);
        if (!before || !told) ::_exit(1);
        ::raise(signalNumber);
    });
}
#endif

TEST(InterruptCleanup, SlotsAreFreedForReuse) {
    strovik::testing::TempFolder folder;
    for (std::size_t round = 0; round < 3 * kCleanupSlots; ++round) {
        const int slot = registerForCleanup(folder / "name");
        ASSERT_GE(slot, 0) << round;
        unregisterForCleanup(slot);
    }
}

}  // namespace
}  // namespace strovik::platform
