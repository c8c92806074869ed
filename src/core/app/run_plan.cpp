#include "core/app/run_plan.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/app/output_names.hpp"
#include "core/app/selection.hpp"
#include "core/catalogue/log_size.hpp"
#include "core/catalogue/name_case.hpp"
#include "core/log/log_session.hpp"

namespace strovik::run {

namespace {

// The log's own VIN (empty when it has none), from its preamble.
std::string ownVin(LogState& log, const LogFileEntry& entry, const std::filesystem::path& logPath) {
    log.logSelectedBike = entry.logSelectedBike;
    std::string vin;
    // A log that cannot be read has no VIN; its conversion reports why.
    (void)readLogVin(log, logPath, vin);
    return vin;
}

// Two logs of one run that would get the same name must not overwrite one
// another. Case is ignored so that every file system keeps both.
std::string unusedName(const std::string& name, const std::vector<PlannedFile>& plan) {
    auto taken = [&](const std::string& candidate) {
        return std::any_of(plan.begin(), plan.end(),
                           [&](const PlannedFile& p) { return sameNameIgnoringCase(p.outputName, candidate); });
    };
    if (!taken(name)) return name;
    const std::size_t dot = name.rfind('.');  // every name ends in ".csv" or ".xlsx"
    const std::string base = name.substr(0, dot);
    const std::string extension = name.substr(dot);
    for (std::size_t n = 2;; ++n) {
        std::string candidate = base + " (" + std::to_string(n) + ")" + extension;
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace

// Reads every checked log's preamble for the VIN its name uses. With the
// model the scan gave each log, this fixes everything a log's conversion
// depends on, so that the logs can then be converted in any order or at
// once.
std::vector<PlannedFile> planSingleRun(const AppState& state, const std::vector<std::size_t>& checked,
                                       const ConversionOptions& options) {
    std::vector<PlannedFile> plan;
    auto log = std::make_unique<LogState>();
    for (std::size_t index : checked) {
        const LogFileEntry& entry = state.fileNameList[index];
        PlannedFile file;
        file.fileName = entry.fileName;
        file.logPath = state.exportFilePathName / entry.diskName;
        file.model = entry.logSelectedBike;
        file.moduleColumns = entry.moduleColumns;
        file.logSize = logSize(file.logPath);
        file.outputName = unusedName(
            withFormatExtension(
                singleOutputName(entry.label(), chooseVin(ownVin(*log, entry, file.logPath), options.vinText),
                                 options.naming),
                options.format),
            plan);
        plan.push_back(std::move(file));
    }
    return plan;
}

}  // namespace strovik::run
