#pragma once
// strovik-cli health: the health figures of every log of one or more
// sticks, and for each stick how its pack ages.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_code.hpp"

namespace CLI {
class App;
}

namespace strovik::cli {

// The options as typed (texts, made paths after parsing: see main).
struct HealthOptions {
    std::vector<std::string> folders;
    std::optional<std::string> outputFile;
    std::optional<std::string> pictureFile;
    std::string jobs;  // read as every command's --jobs (see options.hpp)
    bool withStick = false;
};

struct HealthArguments {
    std::vector<std::filesystem::path> folders;        // one stick each
    std::optional<std::filesystem::path> outputFile;   // standard output when not given
    std::optional<std::filesystem::path> pictureFile;  // .png or .svg
    unsigned jobs = 1;
    bool showProgress = false;
    bool withStick = false;  // a Stick column even for one folder (several always have it)
};

CLI::App* addHealthCommand(CLI::App& app, HealthOptions& options);
HealthArguments healthArguments(const HealthOptions& options, unsigned jobs, bool showProgress);

// One CSV line per log of every folder, in list order (a Stick column
// first when there are several folders, or when asked); each stick's
// verdict on `errors`. Every folder is scanned before any log is read.
// Exit outcome as for the ride book.
CommandOutcome healthCommand(const HealthArguments& args, std::ostream& out, std::ostream& errors);

}  // namespace strovik::cli
