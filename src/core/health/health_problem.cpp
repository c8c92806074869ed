/*
 * Words the two outcomes that leave health figures missing or partial, CannotOpen and Damaged; any
 * other outcome falls through to nothing.
 */
#include "core/health/health_problem.hpp"

namespace strovik::health {

std::optional<std::string> healthProblem(const std::string& fileName, LogOutcome end) {
    if (end == LogOutcome::CannotOpen)
        return "File " + fileName + " could not be opened or is empty; it has no health figures.";
    if (end == LogOutcome::Damaged)
        return "File " + fileName + " is damaged or truncated; its health figures cover the rows before the damage.";
    return std::nullopt;
}

}  // namespace strovik::health
