#pragma once
// Paths as UTF-8 text and back. Windows keeps paths in UTF-16, and there the
// plain narrow conversions go through the ANSI code page, which loses every
// character outside it; these keep names beyond ASCII on every platform.
// Elsewhere they pass the bytes through unchanged.

#include <filesystem>
#include <string>
#include <string_view>

namespace strovik {

std::string pathText(const std::filesystem::path& path);
std::filesystem::path pathFromText(std::string_view utf8);

}  // namespace strovik
