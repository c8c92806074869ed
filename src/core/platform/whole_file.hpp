#pragma once
// A file written whole from bytes in memory (a table, a picture), as every
// output is: under an exclusive temporary name in its folder, every write
// checked, renamed over its name once complete. A link or pipe standing at
// the name is replaced, never followed; on any failure nothing is left,
// neither under the name nor as a temporary file.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace strovik::platform {

struct WholeFileResult {
    enum class Stage {
        Written,
        NotCreated,  // no temporary file could be made in the folder
        NotWritten,  // writing, closing or naming it failed
    };
    Stage stage = Stage::Written;
    std::error_code error;  // what the system said, when it said something

    bool written() const { return stage == Stage::Written; }
};

[[nodiscard]] WholeFileResult writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace strovik::platform
