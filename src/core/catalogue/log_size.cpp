/*
 * Asks the file system for a log's size without throwing on failure.
 */
#include "core/catalogue/log_size.hpp"

#include <system_error>

namespace strovik {

std::uint64_t logSize(const std::filesystem::path& logPath) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(logPath, ec);
    // A failed file_size returns the largest uintmax_t, so ec decides.
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace strovik
