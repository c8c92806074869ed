#pragma once
// The folder command: choose the log folder, find its log files, read the
// start of each to learn its kind and module-monitor column count, and
// rebuild the file catalogue sorted by date and time.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/app/app_state.hpp"
#include "core/app/ui_port.hpp"

namespace strovik {

enum class ScanOutcome : std::uint8_t {
    Scanned,           // the catalogue holds the folder's log files (maybe none)
    Cancelled,         // no folder chosen: catalogue and folder are empty
    FolderUnreadable,  // the folder could not be listed: catalogue is empty
};

// Asks for the folder (no new folder may be made there) and scans it.
ScanOutcome chooseAndScanFolder(AppState& state, UiPort& port);

// Scans `folder` as if it had been chosen: sets exportFilePathName, rebuilds
// the catalogue (nothing checked) and raises highestModuleNumberReported.
// The logs are read in the order they were recorded (modification time to
// the second, then upper-cased name), which decides each entry's vehicle
// model: a log without a capabilities record takes the model of the log
// before it, the first one model 0. Problems with single files become
// message lines (and are kept in the state's logsNotOpened and
// logsDamagedAtScan); the 2048-file limit a pop-up, and the names beyond it
// (the logs recorded last) go to logsBeyondLimit.
ScanOutcome scanLogFolder(AppState& state, const std::filesystem::path& folder, UiPort& port);

// True for an upper-cased name of exactly 12 characters (UTF-8 code
// points, so letters beyond ASCII count once) that holds ".LOG", ".DRV" or
// ".CHG" anywhere.
bool isLogFileName(std::string_view upperCasedName);

// Sort order of the catalogue: the labels compared byte by byte from their
// sixth character on (date, time, then the size text). Negative, 0 or
// positive like strcmp.
int myCompareString(std::string_view labelA, std::string_view labelB);

}  // namespace strovik
