#pragma once
// What a person is told of a log whose health figures are not whole: the
// same words from every command that reads health figures.

#include <optional>
#include <string>

#include "core/log/log_status.hpp"

namespace strovik::health {

// "File NAME ..." without a line end, or nothing for a log read whole.
std::optional<std::string> healthProblem(const std::string& fileName, LogOutcome end);

}  // namespace strovik::health
