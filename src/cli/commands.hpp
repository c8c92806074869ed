#pragma once
// The two commands of the command-line tool, over the application core.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace strovik::cli {

inline constexpr int kExitConverted = 0;
inline constexpr int kExitOutputError = 1;
inline constexpr int kExitUsage = 2;  // also: the log folder cannot be read, or no log is selected
inline constexpr int kExitLogDamaged = 3;

// Prints the catalogue: label, TAB, file name, TAB, module-monitor columns.
int listCommand(const std::filesystem::path& folder, std::ostream& out, std::ostream& errors);

struct ConvertArguments {
    std::filesystem::path folder;
    std::filesystem::path outputFolder;
    std::vector<std::string> names;  // empty: every log file
    bool batch = false;
    std::string vin;
    std::uint8_t naming = 0;
    std::string kind = "all";  // all, drive or charge
    std::optional<std::string> minSizeKilobytes;
    unsigned jobs = 1;
    bool showProgress = false;
};

// Prints the name of every output file written completely.
int convertCommand(const ConvertArguments& args, std::ostream& out, std::ostream& errors);

}  // namespace strovik::cli
