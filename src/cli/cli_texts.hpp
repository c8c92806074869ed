#pragma once
// The texts only the command line shows, each a line for standard error
// with its "\n". `name` is a log's name as given or catalogued.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace strovik::cli::texts {

// What the command does with what it reads, for the end of a line about a
// log it did not read: "it was not converted", "it was not read".
enum class Doing { Converting, Reading };

std::string logBeyondLimit(std::string_view name, Doing doing);
// A name of the folder that is no plain file (a pipe, a folder), for a
// command that only reads.
std::string logNotRead(std::string_view name);
std::string noLogFileInFolder(std::string_view name);
std::string nameOfSeveralLogs(std::string_view name, const std::vector<std::string>& candidates);
std::string logWithoutRows(std::string_view name);
std::string columnRepeated(std::string_view title);
std::string tooManyPlots(std::size_t plots, std::size_t most, int height);

}  // namespace strovik::cli::texts
