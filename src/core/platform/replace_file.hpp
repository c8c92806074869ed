#pragma once
// Gives a finished file its final name in one step: readers see either
// what stood there before or the whole new file, never a part of it.

#include <filesystem>

namespace strovik::platform {

// Renames `from` to `to` in the same folder. Whatever stands at `to` (a
// file, a link, a pipe) is replaced itself, never followed or opened; a
// folder there makes it fail. False when it failed (`from` is kept).
[[nodiscard]] bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace strovik::platform
