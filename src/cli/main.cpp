// strovik-cli: lists a folder of motorcycle log files and converts them
// into CSV files, without the window.

#include <CLI/CLI.hpp>

#include <atomic>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/arguments.hpp"
#include "cli/exit_code.hpp"
#include "cli/subcommands.hpp"
#include "cli/terminal.hpp"
#include "core/log/read_token.hpp"
#include "core/platform/thread_memory.hpp"
#include "core/platform/interrupt_cleanup.hpp"
#include "core/platform/standard_streams.hpp"

namespace {

using namespace strovik::cli;
namespace platform = strovik::platform;

// The command's token, global so that Ctrl-C and a termination request
// (a signal handler) can stop it.
strovik::ReadToken commandToken;
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler stops the token");

// The standard streams, or for one closed at start-up a stand-in that keeps
// what is said to it: anything at all there means it was lost.
struct Streams {
    explicit Streams(const platform::ClosedStandardStreams& closed)
        : out(closed.output ? static_cast<std::ostream&>(lostOutput) : std::cout),
          errors(closed.error ? static_cast<std::ostream&>(lostErrors) : std::cerr),
          errorClosed(closed.error) {}

    // What was printed must have reached its stream: a full disk or a
    // closed pipe there would otherwise go unnoticed.
    StreamOutcome flush() {
        StreamOutcome streams;
        out.flush();
        streams.outputFailed = !out || !lostOutput.str().empty();
        if (streams.outputFailed) errors << "Cannot write to standard output\n";
        errors.flush();
        streams.errorFailed = !errors || !lostErrors.str().empty();
        return streams;
    }

    // First: the streams below may be these.
    std::ostringstream lostOutput;
    std::ostringstream lostErrors;
    std::ostream& out;
    std::ostream& errors;
    const bool errorClosed;
};

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: see standard_streams.hpp.
    Streams streams(platform::guardStandardStreams());
    platform::installInterruptCleanup([] { commandToken.stopFromSignal(); });
    platform::limitThreadMemory();

    CLI::App app{"Turns the binary log files of an electric motorcycle (*.LOG, *.DRV, *.CHG) into CSV files."};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("strovik-cli ") + STROVIK_VERSION, "Print the version and exit");
    app.footer(exitCodeHelp());
    const std::vector<Subcommand> subcommands = setUpSubcommands(app);

    CommandOutcome outcome;
    Utf8Arguments arguments(argc, argv);
    try {
        app.parse(arguments.argc(), arguments.argv());
        const RunContext run{streams.out, streams.errors, !streams.errorClosed && standardErrorIsTerminal(),
                             commandToken};
        for (const Subcommand& subcommand : subcommands)
            if (*subcommand.command) outcome = subcommand.run(run);
    } catch (const CLI::ParseError& e) {
        outcome.usageError = app.exit(e, streams.out, streams.errors) != 0;
    }
    return exitCodeFor(outcome, streams.flush(), platform::interruptExitCode());
}
