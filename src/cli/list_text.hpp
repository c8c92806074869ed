#pragma once

#include <string>
#include <string_view>

namespace strovik::cli {

// A name as `list` prints it: control characters escaped as \t, \n or
// \xHH, and a backslash as \\, so that a name keeps to its field of the
// one-log-per-line output and never reaches a terminal as a control.
std::string escapedForList(std::string_view text);

}  // namespace strovik::cli
