/*
 * Boils what a command and its output streams came to down to one process exit code by a fixed
 * order of checks, and builds the help text from the code table.
 */
#include "cli/exit_code.hpp"

#include "core/platform/interrupt_cleanup.hpp"

namespace strovik::cli {

CommandOutcome conversionOutcome(const RunResult& run) {
    return {.usageError = run.status == RunStatus::Refused,
            .outputError = run.status == RunStatus::OutputError,
            .logsNotWhole = !run.allLogsConverted()};
}

std::string exitCodeHelp() {
    std::string text = "Exit codes, the same for every command:";
    for (const ExitCodeMeaning& code : kExitCodes) {
        text += "\n  ";
        text += code.codes;
        text += "  ";
        text += code.when;
    }
    return text;
}

int exitCodeFor(const CommandOutcome& command, const StreamOutcome& streams, int interrupted) {
    // Values other than these two, such as the default 0, fall through to the checks below.
    if (interrupted == platform::kExitInterrupted || interrupted == platform::kExitTerminated) return interrupted;
    if (streams.outputFailed || streams.errorFailed) return kExitOutputError;
    // Asked before outputError, so a command with both flags set exits 2, not 1.
    if (command.usageError) return kExitUsage;
    if (command.outputError) return kExitOutputError;
    if (command.logsNotWhole) return kExitLogDamaged;
    return kExitConverted;
}

}  // namespace strovik::cli
