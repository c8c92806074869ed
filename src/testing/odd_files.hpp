#pragma once
// Files that are not plain files, and the question whether permission bits
// bind us, for tests of what the tools do with hostile folders. Where the
// platform has no such thing the helpers say so (false), and the test skips.

#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace strovik::testing {

// Root reads and writes files whatever their permission bits say.
inline bool permissionBitsBind() {
#ifdef _WIN32
    return false;  // no POSIX permission bits to take away
#else
    return ::geteuid() != 0;
#endif
}

// A named pipe: opening it for reading waits for a writer that never comes.
inline bool makeFifo(const std::filesystem::path& path) {
#ifdef _WIN32
    (void)path;
    return false;
#else
    return ::mkfifo(path.c_str(), 0644) == 0;
#endif
}

inline bool makeSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    return !ec;
}

inline bool makeDirectorySymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_directory_symlink(target, link, ec);
    return !ec;
}

}  // namespace strovik::testing
