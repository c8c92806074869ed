#pragma once
// The one place where the command-line tool's exit code is decided.

#include "core/app/conversion_run.hpp"

namespace strovik::cli {

inline constexpr int kExitConverted = 0;
inline constexpr int kExitOutputError = 1;
inline constexpr int kExitUsage = 2;  // also: the log folder cannot be read, or no log is selected
inline constexpr int kExitLogDamaged = 3;

// What a command came to.
struct CommandOutcome {
    // Bad arguments, a log folder that cannot be read, nothing selected.
    bool usageError = false;
    // An output file could not be opened or written.
    bool outputError = false;
    // Not every log was read whole: damaged, unreadable (at the scan or at
    // the conversion), beyond the file limit, or left out of a batch.
    bool logsNotWhole = false;
};

// Whether the standard streams took everything said to them.
struct StreamOutcome {
    bool outputFailed = false;
    bool errorFailed = false;
};

// What a conversion run came to, as a command's outcome: refused (nothing
// selected, no output folder), an output error, or logs not read whole.
CommandOutcome conversionOutcome(const RunResult& run);

// A standard stream that lost something outweighs everything else: what
// was said there is not known to have been seen.
int exitCodeFor(const CommandOutcome& command, const StreamOutcome& streams);

}  // namespace strovik::cli
