#pragma once
// A batch: the checked logs of the first one's model into one output file,
// under one header.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "core/app/conversion_run.hpp"
#include "core/app/ui_port.hpp"
#include "core/catalogue/app_state.hpp"
#include "core/log/read_token.hpp"

namespace strovik::run {

RunResult runBatch(const AppState& state, UiPort& port, ReadToken& token, const ConversionOptions& options,
                   const std::filesystem::path& outputFolder, const std::vector<std::size_t>& checked);

}  // namespace strovik::run
