/*
 * Reads both catalogue counts afresh from the file list at each call; AppState stores neither.
 */
#include "core/catalogue/app_state.hpp"

#include <algorithm>

namespace strovik {

// Counts checked and unchecked logs alike; an empty catalogue gives "0 File(s)".
std::string fileCountText(const AppState& state) { return std::to_string(state.fileNameList.size()) + " File(s)"; }

std::size_t checkedCount(const AppState& state) {
    return static_cast<std::size_t>(std::count_if(state.fileNameList.begin(), state.fileNameList.end(),
                                                  [](const LogFileEntry& e) { return e.checked; }));
}

}  // namespace strovik
