/*
 * Writes the bytes through a TempFile and reports the stage that failed, leaving the removal of an
 * uncommitted file to TempFile.
 */
#include "core/platform/whole_file.hpp"

#include "core/platform/temp_file.hpp"

namespace strovik::platform {

WholeFileResult writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    // A bare name such as "table.csv" has an empty parent path and goes to the current folder.
    TempFile file(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
    if (!file.isOpen()) return {WholeFileResult::Stage::NotCreated, file.error()};
    const bool written = file.write(bytes);
    // Close comes first so that it runs even after a failed write; the error kept is still the
    // write's.
    if (!(file.close() && written && file.commit(path))) return {WholeFileResult::Stage::NotWritten, file.error()};
    return {};
}

}  // namespace strovik::platform
