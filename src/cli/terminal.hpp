#pragma once

namespace strovik::cli {

// True when the standard error stream goes to a terminal (and a progress
// bar there would be seen rather than fill a file).
bool standardErrorIsTerminal();

}  // namespace strovik::cli
