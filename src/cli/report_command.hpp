#pragma once
// strovik-cli report: the battery report of one stick as one HTML page.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_code.hpp"
#include "core/log/read_token.hpp"

namespace strovik::cli {

struct ReportArguments {
    std::vector<std::filesystem::path> folders;  // one stick each
    // One page for a fleet even of one folder (several always make one).
    bool fleet = false;
    // Default: "<VIN, else the folder's name> battery report <date of the
    // last log>.html" in the working folder; for a fleet "fleet battery
    // report <date of the last log>.html".
    std::optional<std::filesystem::path> outputFile;
    unsigned jobs = 1;
    std::optional<std::string> date;  // "YYYY-MM-DD", checked by validReportDate
    bool showProgress = false;
    std::string version;
    ReadToken* token = nullptr;  // null: nothing stops it
};

// Whether `text` is a real calendar date written "YYYY-MM-DD".
bool validReportDate(const std::string& text);

// Reads every log of each folder, writes the page (under a temporary name
// renamed into place once complete) and prints its name; each stick's
// verdict on `errors`. Exit outcome as for the health figures.
CommandOutcome reportCommand(const ReportArguments& args, std::ostream& out, std::ostream& errors);

}  // namespace strovik::cli
