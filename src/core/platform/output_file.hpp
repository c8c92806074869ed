#pragma once
// An output file as the writers and the conversion run see it: appended to,
// written over in place, and given its final name once complete. The
// conversion makes them through an OutputFileMaker: temporary files in the
// output folder (see TempFile), or in tests a disk that fills up.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace strovik::platform {

class OutputFile {
public:
    virtual ~OutputFile() = default;

    virtual bool isOpen() const = 0;
    [[nodiscard]] virtual bool write(std::string_view bytes) = 0;
    // Writes over bytes written before, from `offset`.
    [[nodiscard]] virtual bool writeAt(std::uint64_t offset, std::string_view bytes) = 0;
    // Empties it to write it anew.
    [[nodiscard]] virtual bool rewind() = 0;
    // Everything handed on and closed; false when any write or the close
    // failed (then it can no longer be committed).
    [[nodiscard]] virtual bool close() = 0;
    // After a successful close: takes `finalPath` as its name. A file
    // never committed leaves nothing behind.
    [[nodiscard]] virtual bool commit(const std::filesystem::path& finalPath) = 0;
};

// Makes a new output file in `folder` (see OutputFile::isOpen for whether
// it could).
using OutputFileMaker = std::function<std::unique_ptr<OutputFile>(const std::filesystem::path& folder)>;

}  // namespace strovik::platform
