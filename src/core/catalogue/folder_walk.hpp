#pragma once
// The walk over a log folder that fills the file catalogue: which files are
// logs, the order they were recorded in, the vehicle model each is read
// with, and the catalogue's sort. It tells what it meets to a listener and
// shows nothing itself; the folder command makes lines and pop-ups of it.

#include <filesystem>
#include <string_view>

#include "core/catalogue/app_state.hpp"

namespace strovik {

// What the walk meets, told as it meets it, in the order of the walk.
class WalkListener {
public:
    virtual ~WalkListener() = default;
    // A log that could not be opened or is empty; it is left out.
    virtual void logNotOpened(std::string_view upperName) = 0;
    // A damaged or truncated log; it is catalogued all the same.
    virtual void logDamaged(std::string_view upperName) = 0;
    // The catalogue holds kMaxLogFiles entries; the logs recorded after the
    // last of them are left out.
    virtual void limitReached() = 0;
};

// Sets exportFilePathName to `folder`, rebuilds the catalogue (nothing
// checked) and raises highestModuleNumberReported. The logs are read in
// the order they were recorded (modification time to the second, then
// upper-cased name), which decides each entry's vehicle model: a log
// without a capabilities record takes the model of the log before it, the
// first one model 0. The logs left out are kept in the state's
// logsNotOpened and logsBeyondLimit, the damaged ones counted in
// logsDamagedAtScan. False when the folder could not be listed: the
// catalogue is then empty.
[[nodiscard]] bool walkLogFolder(AppState& state, const std::filesystem::path& folder, WalkListener& listener);

// Empties the catalogue and what the last walk left out.
void clearCatalogue(AppState& state);

// True for an upper-cased name of exactly 12 characters (UTF-8 code
// points, so letters beyond ASCII count once) that holds ".LOG", ".DRV" or
// ".CHG" anywhere.
bool isLogFileName(std::string_view upperCasedName);

// Sort order of the catalogue: the labels compared byte by byte from their
// sixth character on (date, time, then the size text). Negative, 0 or
// positive like strcmp.
int myCompareString(std::string_view labelA, std::string_view labelB);

}  // namespace strovik
