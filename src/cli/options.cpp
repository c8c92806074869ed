/*
 * Declares command-line options on CLI11 commands and reads the numbers given to them. Numbers are
 * read at two moments: plainNumber checks its text while the parser runs, whereas the job count
 * stays text until JobsOption::run reads it and answers a bad one with a usage error. The add
 * functions bind the caller's variables by reference, so these must still exist when the command
 * line is parsed.
 */
#include "cli/options.hpp"

#include <algorithm>
#include <charconv>
#include <thread>

#include "core/app/conversion_run.hpp"

namespace strovik::cli {

namespace {

// Empty text needs its own test: the search finds no foreign character in it either.
bool plainDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

CLI::Validator plainNumber(std::uint64_t least, std::uint64_t most) {
    const std::string range = std::to_string(least) + " to " + std::to_string(most);
    return CLI::Validator(
        [least, most, range](std::string& text) -> std::string {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            // A number too large for 64 bits leaves `value` at 0, so without the error test it
            // would pass wherever `least` is 0.
            const bool read = plainDigits(text) && stop == end && error == std::errc();
            if (!read || value < least || value > most)
                return "must be a whole number from " + range + " in plain digits, not \"" + text + "\"";
            // Leading zeros gone: the parser reads them as an octal prefix.
            text = std::to_string(value);
            // An empty string tells CLI11 that the text is accepted.
            return {};
        },
        std::to_string(least) + ".." + std::to_string(most));
}

void addLogChoice(CLI::App& command, LogChoice& choice, const std::string& namesHelp) {
    command.add_option("NAME", choice.names, namesHelp);
    command.add_option("--kind", choice.kind, "Only drive logs, only charge logs, or all")
        ->check(CLI::IsMember({"all", "drive", "charge"}))
        ->default_val("all");
    // A transform, not a check: CLI11 keeps the text a transform rewrites, so "007" arrives as
    // "7".
    command
        .add_option("--min-size", choice.minSizeKilobytes,
                    "Leave out logs of KB x 1000 bytes or less (a whole number of kilobytes, 0 to " +
                        std::to_string(kMostMinSize) + ")")
        ->transform(plainNumber(0, kMostMinSize))
        ->type_name("KB");
}

void addFolder(CLI::App& command, std::string& folder) {
    command.add_option("FOLDER", folder, "Folder holding the log files")->required();
}

void addTableOut(CLI::App& command, std::optional<std::string>& file) {
    command.add_option("--out", file,
                       "CSV file to write (default: standard output); written under a temporary name "
                       "(.strovik-*.tmp) that takes this name only when complete");
}

// hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1. The default
// is kept as text and so takes the same path as a given value.
JobsOption::JobsOption() : text_(std::to_string(std::clamp(std::thread::hardware_concurrency(), 1u, kMostJobs))) {}

void JobsOption::add(CLI::App& command, const std::string& help) {
    command.add_option("--jobs", text_, help)->type_name("N");
}

std::string JobsOption::logsAtOnceHelp() {
    return "Logs read at once (default: number of cores; at most " + std::to_string(kMostJobs) +
           "); the output is the same for any value";
}

CommandOutcome JobsOption::run(std::ostream& errors,
                               const std::function<CommandOutcome(unsigned jobs)>& command) const {
    const std::optional<unsigned> count = jobsValue(text_);
    if (count) return command(*count);
    errors << "--jobs must be at least 1\n";
    CommandOutcome outcome;
    outcome.usageError = true;
    return outcome;
}

std::optional<unsigned> jobsValue(const std::string& text) {
    if (!plainDigits(text)) return std::nullopt;
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Overflow is let through: digits too many for the type are still a valid large count, and
    // from_chars has consumed them all, so `stop` equals `end`.
    if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range)) return std::nullopt;
    // On overflow `value` is still 0, so only an error-free 0 is refused.
    if (error == std::errc() && value == 0) return std::nullopt;
    // Overflow and anything from kMostJobs up both give kMostJobs; a smaller count is returned as
    // it is.
    return error == std::errc() && value < kMostJobs ? static_cast<unsigned>(value) : kMostJobs;
}

}  // namespace strovik::cli
