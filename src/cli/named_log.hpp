#pragma once
// Which log of a scanned folder a name on the command line stands for.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue/app_state.hpp"

namespace strovik::cli {

struct NamedLog {
    enum class Found {
        Entry,        // the catalogue's entry at `index`
        Ambiguous,    // several logs differ from the name only in case: `candidates`
        BeyondLimit,  // a log past the catalogue's limit
        NotOpened,    // a log that could not be opened, is empty or is no plain file
        Absent,       // no such log in the folder
    };
    Found found = Found::Absent;
    std::size_t index = 0;
    std::vector<std::string> candidates;
};

// A name stands for the file of exactly that name first; a log whose name
// differs only in case is taken only when it is the only one. `folder` is
// the folder the catalogue was scanned from.
NamedLog findNamedLog(const AppState& state, const std::filesystem::path& folder, const std::string& name);

}  // namespace strovik::cli
