/*
 * Wraps the system's file calls, once over the Windows C run-time and once over POSIX, behind the
 * same functions. A handle from createExclusive goes through the write functions, may be emptied
 * with truncateToStart, and ends in closeFile. Failures come back as plain results with the reason
 * left in the thread's system error, so lastFileError has to be asked before another call
 * overwrites it.
 */
#include "core/platform/exclusive_file.hpp"

#include <cerrno>
#include <cstddef>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace strovik::platform {

#ifdef _WIN32

CreateResult createExclusive(const std::filesystem::path& path, FileHandle& handle) {
    handle = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (handle >= 0) return CreateResult::Created;
    handle = kNoFile;
    return errno == EEXIST ? CreateResult::NameTaken : CreateResult::Failed;
}

bool writeAll(FileHandle handle, std::string_view bytes) {
    constexpr std::size_t kLargestWrite = std::size_t{1} << 30;  // _write takes an unsigned int
    while (!bytes.empty()) {
        // The cap also keeps the int result positive: 2.5 GiB goes out as 1, 1 and 0.5 GiB when
        // each write is taken whole.
        const std::size_t chunk = bytes.size() < kLargestWrite ? bytes.size() : kLargestWrite;
        const int written = ::_write(handle, bytes.data(), static_cast<unsigned int>(chunk));
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool writeAllAt(FileHandle handle, std::uint64_t offset, std::string_view bytes) {
    // The position is saved, moved and put back, even after a failed write. Failing to restore it
    // counts as an error, since later appends would land in the wrong place.
    const __int64 end = ::_lseeki64(handle, 0, SEEK_CUR);
    if (end < 0 || ::_lseeki64(handle, static_cast<__int64>(offset), SEEK_SET) < 0) return false;
    const bool written = writeAll(handle, bytes);
    return ::_lseeki64(handle, end, SEEK_SET) == end && written;
}

FileIdentity identityOf(FileHandle) { return {}; }

FileIdentity identityAt(const std::filesystem::path&) { return {}; }

bool stillTheFile(const std::filesystem::path&, const FileIdentity&) { return true; }

bool truncateToStart(FileHandle handle) { return ::_chsize_s(handle, 0) == 0 && ::_lseeki64(handle, 0, SEEK_SET) == 0; }

bool closeFile(FileHandle handle) { return ::_close(handle) == 0; }

bool removeName(const std::filesystem::path& path) { return ::DeleteFileW(path.c_str()) != 0; }

// The C run-time's calls set the system's error as well as errno.
std::error_code lastFileError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

#else

CreateResult createExclusive(const std::filesystem::path& path, FileHandle& handle) {
    do {
        // O_CREAT with O_EXCL makes the check for the name and the creation one step, so no other
        // process can slip in between.
        handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle >= 0) return CreateResult::Created;
    handle = kNoFile;
    return errno == EEXIST ? CreateResult::NameTaken : CreateResult::Failed;
}

bool writeAll(FileHandle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(handle, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // Zero bytes written for a non-empty request counts as failure, or the loop could spin
        // forever.
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool writeAllAt(FileHandle handle, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        // pwrite leaves the descriptor's own position alone. The offset advances with each partial
        // write: of 100 bytes at offset 8, if 60 are taken, the other 40 go to 68.
        const ssize_t written = ::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

FileIdentity identityOf(FileHandle handle) {
    struct stat status {};
    if (::fstat(handle, &status) != 0) return {};
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), true};
}

FileIdentity identityAt(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), true};
}

bool stillTheFile(const std::filesystem::path& path, const FileIdentity& identity) {
    if (!identity.known) return true;
    struct stat status {};
    // lstat does not follow links, so a link under the name fails S_ISREG even if it leads to the
    // same file.
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           static_cast<std::uint64_t>(status.st_dev) == identity.device &&
           static_cast<std::uint64_t>(status.st_ino) == identity.inode;
}

// ftruncate leaves the position where it was; without the seek, the next write would leave a gap
// of zeros before it.
bool truncateToStart(FileHandle handle) { return ::ftruncate(handle, 0) == 0 && ::lseek(handle, 0, SEEK_SET) == 0; }

// Not retried on EINTR: the descriptor is gone either way, and a retry
// could close one that another thread has just been given.
bool closeFile(FileHandle handle) { return ::close(handle) == 0; }

bool removeName(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

std::error_code lastFileError() { return {errno, std::generic_category()}; }

#endif

}  // namespace strovik::platform
