#include "cli/exit_code.hpp"

namespace strovik::cli {

CommandOutcome conversionOutcome(const RunResult& run) {
    return {.usageError = run.status == RunStatus::Refused,
            .outputError = run.status == RunStatus::OutputError,
            .logsNotWhole = !run.allLogsConverted()};
}

int exitCodeFor(const CommandOutcome& command, const StreamOutcome& streams) {
    if (streams.outputFailed || streams.errorFailed) return kExitOutputError;
    if (command.usageError) return kExitUsage;
    if (command.outputError) return kExitOutputError;
    if (command.logsNotWhole) return kExitLogDamaged;
    return kExitConverted;
}

}  // namespace strovik::cli
