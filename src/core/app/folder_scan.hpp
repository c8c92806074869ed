#pragma once
// The folder command: choose the log folder, find its log files, read the
// start of each to learn its kind and module-monitor column count, and
// rebuild the file catalogue sorted by date and time.

#include <cstdint>
#include <filesystem>

#include "core/catalogue/app_state.hpp"
#include "core/catalogue/folder_walk.hpp"
#include "core/app/ui_port.hpp"

namespace strovik {

enum class ScanOutcome : std::uint8_t {
    Scanned,           // the catalogue holds the folder's log files (maybe none)
    NoFolderChosen,    // no folder chosen: catalogue and folder are empty
    FolderUnreadable,  // the folder could not be listed: catalogue is empty
};

// Asks for the folder (no new folder may be made there) and scans it.
ScanOutcome chooseAndScanFolder(AppState& state, UiPort& port);

// Scans `folder` as if it had been chosen (walkLogFolder): problems with
// single files become message lines, the 2048-file limit a pop-up.
ScanOutcome scanLogFolder(AppState& state, const std::filesystem::path& folder, UiPort& port);

}  // namespace strovik
