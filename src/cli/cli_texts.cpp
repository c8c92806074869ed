/*
 * Builds each message as a new string from its arguments alone; nothing is printed or stored here,
 * so the caller decides where a text goes. Names and titles are inserted exactly as passed,
 * without escaping.
 */
#include "cli/cli_texts.hpp"

#include "core/catalogue/app_state.hpp"

namespace strovik::cli::texts {

namespace {

// Completes "it was not ..."; a value other than Converting falls to "read", so a new Doing needs
// its own case here.
std::string_view notDone(Doing doing) { return doing == Doing::Converting ? "converted" : "read"; }

}  // namespace

std::string logBeyondLimit(std::string_view name, Doing doing) {
    return "Log file " + std::string(name) + " lies beyond the limit of " + std::to_string(kMaxLogFiles) +
           " log files; it was not " + std::string(notDone(doing)) + "\n";
}

std::string logNotRead(std::string_view name) {
    return "File " + std::string(name) + " could not be opened or is empty; it was not read\n";
}

std::string noLogFileInFolder(std::string_view name) { return "No log file " + std::string(name) + " in the folder\n"; }

std::string nameOfSeveralLogs(std::string_view name, const std::vector<std::string>& candidates) {
    std::string text = "Log file " + std::string(name) + " is ambiguous: it matches";
    // The first-item test comes before the last-item test, so a single candidate gets a space, not
    // " and ". Three candidates a, b, c give " a, b and c".
    for (std::size_t i = 0; i < candidates.size(); ++i)
        text += (i == 0 ? " " : i + 1 == candidates.size() ? " and " : ", ") + candidates[i];
    return text + " ignoring case; give the exact name\n";
}

std::string logWithoutRows(std::string_view name) {
    return "File " + std::string(name) + " has no rows; nothing of it was drawn.\n";
}

std::string columnRepeated(std::string_view title) {
    return "Column \"" + std::string(title) + "\" is given more than once; it is drawn once\n";
}

// The caller works out `most` and `height`; nothing here checks that they agree.
std::string tooManyPlots(std::size_t plots, std::size_t most, int height) {
    return "--columns: " + std::to_string(plots) + " plots do not fit in a picture; at most " + std::to_string(most) +
           " fit in its largest height of " + std::to_string(height) + " pixels\n";
}

}  // namespace strovik::cli::texts
