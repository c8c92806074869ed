#pragma once
// An output file under construction. It is made under a short temporary
// name of its own, created exclusively in the folder of its final name,
// and takes the final name only once it is complete. Until then no reader
// sees it under that name; one that fails, is given up or is interrupted
// is removed, and one that cannot be (the process killed outright) is left
// under a name that says what it is: ".strovik-" + 8 hex digits + ".tmp".

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/platform/exclusive_file.hpp"
#include "core/platform/output_file.hpp"

namespace strovik::platform {

inline constexpr std::string_view kTempPrefix = ".strovik-";
inline constexpr std::string_view kTempSuffix = ".tmp";

class TempFile final : public OutputFile {
public:
    // Creates the file in `folder`; isOpen() says whether it could.
    explicit TempFile(const std::filesystem::path& folder);
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // A file not given its final name is removed.
    ~TempFile() override;

    bool isOpen() const override { return handle_ != kNoFile; }
    const std::filesystem::path& path() const { return path_; }
    // Why the file could not be made, written, closed or named, as the
    // system said it; empty when nothing failed or the system said nothing.
    const std::error_code& error() const { return error_; }

    [[nodiscard]] bool write(std::string_view bytes) override;
    // Writes over bytes written before, from `offset` (through the handle
    // the file was created with, never by its name).
    [[nodiscard]] bool writeAt(std::uint64_t offset, std::string_view bytes) override;
    // Empties it to write it anew.
    [[nodiscard]] bool rewind() override;
    // Hands everything to the system and closes it; false when any write
    // or the close failed (then it can no longer be committed).
    [[nodiscard]] bool close() override;
    // After a successful close: renames it over `finalPath` (a link or
    // pipe standing there is replaced, not followed). False when that
    // failed, or when its temporary name no longer names the file written
    // (something else put in its place): the name is then removed.
    [[nodiscard]] bool commit(const std::filesystem::path& finalPath) override;

private:
    void fail();
    void discard();

    std::filesystem::path path_;
    FileHandle handle_ = kNoFile;
    FileIdentity identity_;
    std::error_code error_;
    int cleanupSlot_ = -1;
    bool failed_ = false;
    bool closed_ = false;
    bool committed_ = false;
};

}  // namespace strovik::platform
