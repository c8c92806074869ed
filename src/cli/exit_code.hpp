#pragma once
// The one place where the command-line tool's exit code is decided.

#include <array>
#include <string>
#include <string_view>

#include "core/app/conversion_run.hpp"

namespace strovik::cli {

// The same for every command.
inline constexpr int kExitConverted = 0;
inline constexpr int kExitOutputError = 1;
inline constexpr int kExitUsage = 2;  // also: the log folder cannot be read, or no log is selected
inline constexpr int kExitLogDamaged = 3;

// What each code means: the one table --help prints. The manual page
// (packaging/linux/strovik-cli.1.in) and docs/user-guide/command-line.md
// list the same codes, which a test holds them to.
struct ExitCodeMeaning {
    std::string_view codes;
    std::string_view when;
};
inline constexpr std::array<ExitCodeMeaning, 5> kExitCodes = {{
    {"0", "every log chosen was read whole (converted, summed up, drawn)"},
    {"1",
     "an output file could not be opened or written (or --out could not be created), or standard output or "
     "standard error could not be written"},
    {"2",
     "usage error (an option or number not as its help says, a log name that matches several files only "
     "ignoring case, too many plots, an output that is a log the command reads or two outputs that are one "
     "file), the log folder cannot be read, no log file of a name given, or no log file is selected"},
    {"3",
     "a log was damaged (its CSV, summary line or picture ends at the damage), is empty or could not be "
     "opened, has no rows to draw, lay beyond the limit of 2048 log files, or was left out of a batch"},
    {"130, 143", "stopped by Ctrl-C or a termination request (files not yet complete are removed)"},
}};

// The table as the help's footer.
std::string exitCodeHelp();

// What a command came to.
struct CommandOutcome {
    // Bad arguments, a log folder that cannot be read, no log of a name
    // given, nothing selected.
    bool usageError = false;
    // An output file could not be opened or written.
    bool outputError = false;
    // Not every log was read whole: damaged, unreadable (at the scan or at
    // the reading), beyond the file limit, left out of a batch, or without
    // rows to draw.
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

// A stop by Ctrl-C or a termination request outweighs everything else
// (`interrupted`: platform::interruptExitCode, 0 for none): the command
// ended there. Then a standard stream that lost something: what was said
// there is not known to have been seen.
int exitCodeFor(const CommandOutcome& command, const StreamOutcome& streams, int interrupted = 0);

}  // namespace strovik::cli
