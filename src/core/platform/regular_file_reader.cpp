/*
 * Feeds a std::istream from a descriptor that open() has found to be a plain file. open() runs the
 * hook, opens without blocking, checks the type, turns blocking back on and leaves the get area
 * empty. From then on small reads refill the buffer through underflow, and bulk reads go through
 * xsgetn, which drains that buffer first so that both share one position in the file.
 */
#include "core/platform/regular_file_reader.hpp"

#include <atomic>
#include <cerrno>
#include <ios>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace strovik::platform {

namespace {

#ifdef _WIN32

FileHandle openForReading(const std::filesystem::path& path) {
    return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool isRegular(FileHandle handle, std::uint64_t& size) {
    struct _stat64 info {};
    if (::_fstat64(handle, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

// Windows has no named pipes among the files of a folder: nothing to undo.
bool blockingFromNowOn(FileHandle) { return true; }

long long readSome(FileHandle handle, char* dest, std::size_t count) {
    // _read takes an unsigned int and returns an int, so one call asks for at most 1 GiB; xsgetn
    // loops for the rest.
    const unsigned int chunk = count < (1U << 30) ? static_cast<unsigned int>(count) : (1U << 30);
    return ::_read(handle, dest, chunk);
}

void closeReading(FileHandle handle) { ::_close(handle); }

#else

FileHandle openForReading(const std::filesystem::path& path) {
    int handle = -1;
    do {
        // O_NONBLOCK lets the open of a pipe without a writer return at once, so that isRegular
        // can turn it down.
        handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (handle < 0 && errno == EINTR);
    return handle;
}

bool isRegular(FileHandle handle, std::uint64_t& size) {
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool blockingFromNowOn(FileHandle handle) {
    const int flags = ::fcntl(handle, F_GETFL);
    return flags != -1 && ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

long long readSome(FileHandle handle, char* dest, std::size_t count) {
    ssize_t got = -1;
    do {
        got = ::read(handle, dest, count);
    } while (got < 0 && errno == EINTR);
    return got;
}

void closeReading(FileHandle handle) { ::close(handle); }

#endif

std::atomic<BeforeOpenHook> beforeOpen{nullptr};

}  // namespace

void setBeforeOpenHook(BeforeOpenHook hook) { beforeOpen.store(hook); }

RegularFileReader::~RegularFileReader() {
    if (handle_ != kNoFile) closeReading(handle_);
}

bool RegularFileReader::open(const std::filesystem::path& path) {
    if (handle_ != kNoFile) closeReading(handle_);
    size_ = 0;
    if (const BeforeOpenHook hook = beforeOpen.load()) hook(path);
    handle_ = openForReading(path);
    if (handle_ < 0) {
        handle_ = kNoFile;
        return false;
    }
    if (!isRegular(handle_, size_) || !blockingFromNowOn(handle_)) {
        closeReading(handle_);
        handle_ = kNoFile;
        return false;
    }
    buffer_.resize(kBufferSize);
    // An empty get area makes the first read call underflow and drops what was left of a file
    // opened before.
    setg(buffer_.data(), buffer_.data(), buffer_.data());
    return true;
}

RegularFileReader::int_type RegularFileReader::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (handle_ == kNoFile) return traits_type::eof();
    // A file of 100,000 bytes may arrive as 65,536, then 34,464, then 0, which leaves the area
    // empty and means the end.
    const long long got = readSome(handle_, buffer_.data(), buffer_.size());
    if (got < 0) throw std::ios_base::failure("read error");
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

// Large reads go straight into the caller's memory, past the buffer.
std::streamsize RegularFileReader::xsgetn(char_type* dest, std::streamsize count) {
    std::streamsize done = 0;
    // Buffered bytes come before the descriptor's position, so they go first: with 10 buffered and
    // 1,000 asked for, 10 are copied and up to 990 read after them.
    const std::streamsize buffered = egptr() - gptr();
    if (buffered > 0) {
        done = buffered < count ? buffered : count;
        traits_type::copy(dest, gptr(), static_cast<std::size_t>(done));
        gbump(static_cast<int>(done));
    }
    while (done < count && handle_ != kNoFile) {
        const long long got = readSome(handle_, dest + done, static_cast<std::size_t>(count - done));
        if (got < 0) throw std::ios_base::failure("read error");
        // Short reads go round again; zero means the end of the file, and the caller gets the
        // smaller count.
        if (got == 0) break;
        done += static_cast<std::streamsize>(got);
    }
    return done;
}

}  // namespace strovik::platform
