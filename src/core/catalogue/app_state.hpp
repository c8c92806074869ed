#pragma once
// What the application knows between commands: the chosen log folder, the
// file catalogue with its check marks (and the vehicle model of each log),
// and the module-monitor columns met since start-up. Front ends hold one
// AppState and pass it to every command; nothing of it is global.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue/log_file_entry.hpp"

namespace strovik {

inline constexpr std::size_t kMaxLogFiles = 2048;

struct AppState {
    // The scanned log folder; empty until a folder was chosen, and again
    // after the folder pop-up was cancelled.
    std::filesystem::path exportFilePathName;
    // In display order (sorted by date and time); at most kMaxLogFiles.
    std::vector<LogFileEntry> fileNameList;
    // What the last scan found under log names but left out of the
    // catalogue (upper-cased names, in scan order): logs that could not be
    // opened or were empty, and logs beyond the kMaxLogFiles limit.
    std::vector<std::string> logsNotOpened;
    std::vector<std::string> logsBeyondLimit;
    // Files ending in .LOG, .DRV or .CHG (any case) whose names are not of
    // the 12 characters a log's name has: their names as on disk, in byte
    // order. They are not listed.
    std::vector<std::string> namesNotLogNames;
    // Catalogued logs that the last scan found damaged or truncated.
    std::size_t logsDamagedAtScan = 0;
    // The largest moduleColumns of any file catalogued since start-up; it
    // only grows, a new scan does not lower it. Batch headers use it.
    std::uint8_t highestModuleNumberReported = 0;
};

// "%d File(s)" for the file count field.
std::string fileCountText(const AppState& state);

std::size_t checkedCount(const AppState& state);

}  // namespace strovik
