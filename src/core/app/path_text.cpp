/*
 * Converts between file system paths and UTF-8 text held in plain char strings, copying the bytes
 * unchanged through std::u8string.
 */
#include "core/app/path_text.hpp"

namespace strovik {

std::string pathText(const std::filesystem::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

std::filesystem::path pathFromText(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace strovik
