#pragma once
// A run of one output file per log, up to `jobs` files at once.

#include <filesystem>
#include <vector>

#include "core/app/single_run.hpp"

namespace strovik::run {

// Reports the files in list order, as one file at a time would; with not
// one thread to be had, converts them in turn.
void convertAtOnce(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                   const ConversionOptions& options, const RunOutputs& outputs, unsigned jobs, UiPort& port,
                   ReadToken& token, Report& report);

}  // namespace strovik::run
