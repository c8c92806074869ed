#include "core/platform/interrupt_cleanup.hpp"

#include <gtest/gtest.h>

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
// A child process with files under way is stopped: they go, the next
// registered one included, and the exit code tells the signal.
TEST(InterruptCleanup, StopSignalsRemoveTheFilesUnderWayAndExitWithTheirCodes) {
    struct Case {
        int signalNumber;
        int exitCode;
    };
    for (const Case& c : {Case{SIGINT, kExitInterrupted}, Case{SIGTERM, kExitTerminated}}) {
        strovik::testing::TempFolder folder;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installInterruptCleanup();
            TempFile first(folder.path());
            TempFile second(folder.path());
            {
                TempFile gone(folder.path());  // removed and its slot freed before the signal
            }
            TempFile third(folder.path());
            const bool written = first.write("rows") && second.write("rows") && third.write("rows");
            ::raise(c.signalNumber);
            ::_exit(written ? 0 : 1);  // not reached when the handler works
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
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
