#pragma once
// Options that several subcommands share, and the strict reading of
// numbers that every numeric option goes through.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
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

// --jobs N, read as jobsValue reads it.
void addJobs(CLI::App& command, std::string& jobs, const std::string& help);

// --jobs N: a whole number of at least 1 in plain digits; larger than the
// run takes is the run's largest. Nothing when the text is not such a
// number.
std::optional<unsigned> jobsValue(const std::string& text);

}  // namespace strovik::cli
