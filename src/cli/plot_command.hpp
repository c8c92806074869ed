#pragma once
// strovik-cli plot: the picture of one log's ride, without a display.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/exit_code.hpp"

namespace strovik::cli {

struct PlotArguments {
    std::filesystem::path log;
    std::filesystem::path out;           // .png or .svg
    std::optional<std::string> columns;  // CSV titles joined by ","; else the kind's default plots
    int width = 1600;
    int height = 0;  // 0: as the plots need
};

// Reads the log as a conversion of its whole folder would (the model it
// inherits there included) and writes the picture; prints its name. A
// usage error: no such log or column, a name that is no picture's; an
// output error: the picture could not be written; not whole: the log is
// damaged (drawn up to the damage) or has nothing to read.
CommandOutcome plotCommand(const PlotArguments& args, std::ostream& out, std::ostream& errors);

}  // namespace strovik::cli
