#include "cli/options.hpp"

#include <charconv>

#include "core/app/conversion_run.hpp"

namespace strovik::cli {

namespace {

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
            const bool read = plainDigits(text) && stop == end && error == std::errc();
            if (!read || value < least || value > most)
                return "must be a whole number from " + range + " in plain digits, not \"" + text + "\"";
            // Leading zeros gone: the parser reads them as an octal prefix.
            text = std::to_string(value);
            return {};
        },
        std::to_string(least) + ".." + std::to_string(most));
}

void addLogChoice(CLI::App& command, LogChoice& choice, const std::string& namesHelp) {
    command.add_option("NAME", choice.names, namesHelp);
    command.add_option("--kind", choice.kind, "Only drive logs, only charge logs, or all")
        ->check(CLI::IsMember({"all", "drive", "charge"}))
        ->default_val("all");
    command
        .add_option("--min-size", choice.minSizeKilobytes,
                    "Leave out logs of KB x 1000 bytes or less (a whole number of kilobytes, 0 to " +
                        std::to_string(kMostMinSize) + ")")
        ->transform(plainNumber(0, kMostMinSize))
        ->type_name("KB");
}

void addJobs(CLI::App& command, std::string& jobs, const std::string& help) {
    command.add_option("--jobs", jobs, help)->type_name("N");
}

std::optional<unsigned> jobsValue(const std::string& text) {
    if (!plainDigits(text)) return std::nullopt;
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range)) return std::nullopt;
    if (error == std::errc() && value == 0) return std::nullopt;
    return error == std::errc() && value < kMostJobs ? static_cast<unsigned>(value) : kMostJobs;
}

}  // namespace strovik::cli
