#pragma once
// What a run of one output file per log will write: each checked log's
// output name, fixed before any log is converted.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/conversion_run.hpp"
#include "core/catalogue/app_state.hpp"

namespace strovik::run {

struct PlannedFile {
    std::string fileName;  // upper-cased, for messages
    std::filesystem::path logPath;
    int model = 0;  // the model the log is read with
    std::uint8_t moduleColumns = 0;
    std::string outputName;
    std::uint64_t logSize = 0;
};

std::vector<PlannedFile> planSingleRun(const AppState& state, const std::vector<std::size_t>& checked,
                                       const ConversionOptions& options);

}  // namespace strovik::run
