#pragma once
// strovik-cli health: the health figures of every log of one or more
// sticks, and for each stick how its pack ages.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_code.hpp"
#include "core/log/read_token.hpp"

namespace strovik::cli {

struct HealthArguments {
    std::vector<std::filesystem::path> folders;        // one stick each
    std::optional<std::filesystem::path> outputFile;   // standard output when not given
    std::optional<std::filesystem::path> pictureFile;  // .png or .svg
    unsigned jobs = 1;
    bool showProgress = false;
    bool withStick = false;  // a Stick column even for one folder (several always have it)
    // Stopped (Ctrl-C), the reading ends and nothing is written; null:
    // nothing stops it.
    ReadToken* token = nullptr;
};

// One CSV line per log of every folder, in list order (a Stick column
// first when there are several folders, or when asked); each stick's
// verdict on `errors`. Every folder is scanned before any log is read.
// Exit outcome as for the ride book.
CommandOutcome healthCommand(const HealthArguments& args, std::ostream& out, std::ostream& errors);

}  // namespace strovik::cli
