#pragma once
// The size of a log as a reading of it counts its progress.

#include <cstdint>
#include <filesystem>

namespace strovik {

// The size of a log as its reading counts it; 0 when it cannot be known.
std::uint64_t logSize(const std::filesystem::path& logPath);

}  // namespace strovik
