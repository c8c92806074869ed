#include "core/platform/path_text.hpp"

namespace strovik {

std::string pathText(const std::filesystem::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

std::filesystem::path pathFromText(std::string_view utf8) {
    try {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    } catch (const std::filesystem::filesystem_error&) {
        // Only where paths are wide, for bytes that are no UTF-8 (a damaged
        // log's VIN in a file name): taken one by one, as the narrow
        // conversion takes them, rather than lost with the file.
        return std::filesystem::path(std::string(utf8));
    }
}

}  // namespace strovik
