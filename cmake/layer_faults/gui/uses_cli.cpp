// Reaches across into the command line.
#include "cli/exit_code.hpp"
