#pragma once
// A zip archive written front to back into a WorkbookSink, as an .xlsx
// package is: small entries deflated whole, and entries streamed in whose
// size nobody knows beforehand (a sheet). A streamed entry's header is
// written in its Zip64 form, so that any size fits, and its checksum and
// sizes are written into it once the entry ends; the central directory
// takes Zip64 fields only where a size or an offset passes 4 GB.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/sheet/workbook_sink.hpp"

namespace strovik {

class ZipWriter final : public WorkbookSink {
public:
    explicit ZipWriter(WorkbookSink& out) : out_(out) {}

    // An entry whose whole content is at hand, deflated at `level`.
    [[nodiscard]] bool addEntry(std::string_view name, std::string_view content, int level);

    // Starts a streamed entry: its deflated data is then appended by write().
    [[nodiscard]] bool beginEntry(std::string_view name);
    // Ends it with the checksum and size of its content.
    [[nodiscard]] bool endEntry(std::uint32_t crc, std::uint64_t size);

    // The central directory: the archive is complete.
    [[nodiscard]] bool finish();

    // Appends raw bytes (a streamed entry's data).
    bool write(std::string_view bytes) override;
    bool overwrite(std::uint64_t offset, std::string_view bytes) override;
    // Bytes written so far.
    std::uint64_t position() const { return position_; }

private:
    struct Entry {
        std::string name;
        std::uint64_t headerOffset = 0;
        std::uint64_t dataOffset = 0;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        std::uint64_t compressedSize = 0;
        bool streamed = false;
    };
    bool localHeader(Entry& entry);

    WorkbookSink& out_;
    std::uint64_t position_ = 0;
    std::vector<Entry> entries_;
};

// `content` as a raw deflate stream at `level`; empty when zlib failed.
std::string deflated(std::string_view content, int level);

}  // namespace strovik
