#pragma once
// strovik-cli plot: the picture of one log's ride, without a display.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/exit_code.hpp"
#include "core/log/read_token.hpp"

namespace strovik::cli {

// Either side of a picture, given or derived, in pixels. The largest keeps
// a picture's memory to about 400 MB while it is drawn.
inline constexpr int kLeastPictureSide = 200;
inline constexpr int kMostPictureSide = 10000;

struct PlotArguments {
    std::filesystem::path log;
    std::filesystem::path out;           // .png or .svg
    std::optional<std::string> columns;  // CSV titles joined by ","; else the kind's default plots
    int width = 1600;
    int height = 0;  // 0: as the plots need
    // Stopped (Ctrl-C), the log's reading ends and nothing is drawn; null:
    // nothing stops it.
    ReadToken* token = nullptr;
};

// Reads the log as a conversion of its whole folder would (the model it
// inherits there included) and writes the picture under a temporary name
// in its folder, renamed over `out` when whole; prints its name. A usage
// error: no such log or column, a log name that matches several only
// ignoring case, more plots than fit, a name that is no picture's; an
// output error: the picture could not be written; not whole: the log is
// damaged (drawn up to the damage), has no rows, is empty or could not be
// opened, or lies beyond the file limit (nothing drawn).
CommandOutcome plotCommand(const PlotArguments& args, std::ostream& out, std::ostream& errors);

}  // namespace strovik::cli
