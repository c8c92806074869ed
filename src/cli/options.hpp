#pragma once
// Options that several subcommands share, and the strict reading of
// numbers that every numeric option goes through.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands.hpp"

namespace strovik::cli {

// A whole number in plain decimal digits (no sign, blank, base prefix,
// exponent or fraction), from `least` to `most`; anything else is a usage
// error naming the option. The text is left as the number's own decimal
// digits.
CLI::Validator plainNumber(std::uint64_t least, std::uint64_t most);

// --min-size in kilobytes: up to what a size in bytes can hold.
inline constexpr std::uint64_t kMostMinSize = 9223372036854775;

// Which logs of the folder: the names (default all), --kind, --min-size.
void addLogChoice(CLI::App& command, LogChoice& choice, const std::string& namesHelp);

// FOLDER, the folder holding the log files.
void addFolder(CLI::App& command, std::string& folder);

// --out FILE of a command that prints a CSV table.
void addTableOut(CLI::App& command, std::optional<std::string>& file);

// --jobs N: one per core unless given, read once the options are parsed.
class JobsOption {
public:
    JobsOption();
    void add(CLI::App& command, const std::string& help);
    // The help of a command that reads logs at once, one per job.
    static std::string logsAtOnceHelp();
    // `command` run with the count; a usage error (said why) when the text
    // given is no job count.
    CommandOutcome run(std::ostream& errors, const std::function<CommandOutcome(unsigned jobs)>& command) const;

private:
    std::string text_;
};

// --jobs N: a whole number of at least 1 in plain digits; larger than the
// run takes is the run's largest. Nothing when the text is not such a
// number.
std::optional<unsigned> jobsValue(const std::string& text);

}  // namespace strovik::cli
