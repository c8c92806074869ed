#pragma once
// The commands of the command-line tool, over the application core.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/log/read_token.hpp"
#include "core/platform/output_file.hpp"
#include "core/sheet/output_format.hpp"

#include "cli/exit_code.hpp"

namespace strovik::cli {

// Prints the catalogue: label, TAB, file name, TAB, module-monitor columns
// (names escaped, see escapedForList).
CommandOutcome listCommand(const std::filesystem::path& folder, std::ostream& out, std::ostream& errors);

// Which logs of the folder a command is about.
struct LogChoice {
    std::vector<std::string> names;  // empty: every log file
    std::string kind = "all";        // all, drive or charge
    std::optional<std::string> minSizeKilobytes;
};

struct ConvertArguments {
    std::filesystem::path folder;
    std::filesystem::path outputFolder;
    LogChoice choice;
    bool batch = false;
    std::string vin;
    std::uint8_t naming = 0;
    OutputFormat format = OutputFormat::Csv;
    unsigned jobs = 1;
    bool showProgress = false;
    // Stopped (Ctrl-C), the run is cancelled; null: nothing stops it.
    ReadToken* token = nullptr;
    // Makes the output files (see ConversionOptions::makeOutputFile).
    platform::OutputFileMaker makeOutputFile = nullptr;
};

// Prints the name of every output file written completely.
CommandOutcome convertCommand(const ConvertArguments& args, std::ostream& out, std::ostream& errors);

struct SummaryArguments {
    // One folder; or, with withStick, one stick each (no names then).
    std::vector<std::filesystem::path> folders;
    LogChoice choice;
    std::optional<std::filesystem::path> outputFile;  // standard output when not given
    // A Stick column first (the folder as given), and each problem said
    // with its stick: the book of a fleet, or of one stick of it.
    bool withStick = false;
    unsigned jobs = 1;
    bool showProgress = false;
    // Stopped (Ctrl-C), the reading ends and no output file is kept; null:
    // nothing stops it.
    ReadToken* token = nullptr;
};

// The ride book: one CSV line per chosen log, folder after folder, each in
// list order, with its summary as a conversion of its whole folder defines
// it. Every folder is scanned before anything is read, so a folder that
// cannot be listed ends the command before any line. A log damaged or
// unreadable counts as not whole; an output file that cannot be written
// is an output error (and is not left behind).
CommandOutcome summaryCommand(const SummaryArguments& args, std::ostream& out, std::ostream& errors);

}  // namespace strovik::cli
