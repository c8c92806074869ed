#pragma once
// The synthetic sample logs shipped with the project: one of each kind a
// reader has to cope with, small enough to keep in the repository.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "log_generator.hpp"

namespace strovik::loggen {

struct SampleLog {
    std::string fileName;  // 8.3
    std::string description;
    GeneratorOptions options;
};

std::vector<SampleLog> sampleSet();

// Writes every sample log into `dir` (which must exist). Returns an empty
// text, or what went wrong.
std::string writeSampleSet(const std::filesystem::path& dir);

// Gives every sample log in `dir` the modification time its ride or charge
// ended at (local time), so that a folder scan lists them in the order they
// were recorded, whatever time a checkout gave them. Returns an empty text,
// or what went wrong.
std::string setSampleTimes(const std::filesystem::path& dir);

// Gives the log at `path` the modification time (local) its ride or charge
// ended at. Returns an empty text, or what went wrong.
std::string setLogTime(const std::filesystem::path& path, const LogDateTime& start, double durationSeconds);

}  // namespace strovik::loggen
