#pragma once
// Reading a file that must be a plain file. The check is made on the open
// descriptor, not on the name: a name checked first and opened after can
// be swapped for a pipe in between, and opening a pipe waits for a writer
// that may never come. So the name is opened without waiting, the open
// file is checked, and only then read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <streambuf>
#include <vector>

#include "core/platform/exclusive_file.hpp"

namespace strovik::platform {

class RegularFileReader final : public std::streambuf {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    RegularFileReader() = default;
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;
    ~RegularFileReader() override;

    // False (nothing left open) when `path` cannot be opened or what it
    // names (links followed) is not a plain file.
    [[nodiscard]] bool open(const std::filesystem::path& path);

    // The size the open file had when it was checked.
    std::uint64_t size() const { return size_; }

protected:
    // A read error throws, which a std::istream turns into badbit: an
    // error must not pass for the end of the file.
    int_type underflow() override;
    std::streamsize xsgetn(char_type* dest, std::streamsize count) override;

private:
    FileHandle handle_ = kNoFile;
    std::uint64_t size_ = 0;
    std::vector<char> buffer_;
};

// Called with the name of every file about to be opened for reading, just
// before the open. Tests put something else under that name at that very
// moment (a pipe, say), which a race would hit only now and then. None by
// default; set only while no reading runs.
using BeforeOpenHook = void (*)(const std::filesystem::path& path);
void setBeforeOpenHook(BeforeOpenHook hook);

}  // namespace strovik::platform
