/*
 * Builds a zip archive through a sink, front to back. Local headers, entry data and the directory
 * all go through write(), which counts them in position_, and localHeader() takes each entry's
 * offsets from that count. addEntry() knows checksum and sizes before its header goes out, while
 * beginEntry() leaves them open until endEntry() writes them into the header already sent.
 * entries_ collects what finish() turns into the central directory, so finish() comes last, after
 * each streamed entry has ended.
 */
#include "core/sheet/zip_writer.hpp"

#include <zlib.h>

namespace strovik {

namespace {

// Record signatures. put32() stores the low byte first, so this one appears in the archive as 50
// 4B 03 04, "PK" and two numbers.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEnd = 0x06054b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersion = 45;  // 4.5: Zip64
// 1980-01-01 00:00, the earliest a zip can say: the same bytes for the
// same rows whenever they are written.
constexpr std::uint16_t kDosTime = 0;
// Day in bits 0-4, month in bits 5-8, years since 1980 above them: 33 is 1 January 1980.
constexpr std::uint16_t kDosDate = (1 << 5) | 1;
// Doubles as the mark "look in the Zip64 field", so a value of exactly 0xFFFFFFFF counts as too
// large as well.
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}
void put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}
void put64(std::string& out, std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}
// A 32-bit field, or its Zip64 mark when the value does not fit.
std::uint32_t field32(std::uint64_t value) { return value >= kMax32 ? kMax32 : static_cast<std::uint32_t>(value); }

}  // namespace

// Compresses in a single deflate() call, for which deflateBound() reserves enough room; the unused
// rest is cut off afterwards. Even empty content gives a few bytes of stream, so an empty result
// can only mean failure, and addEntry() relies on that.
std::string deflated(std::string_view content, int level) {
    z_stream stream{};
    // Negative window bits ask for raw deflate data without zlib's own header and trailer, the
    // form a zip entry holds.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return done ? out : std::string();
}

// position_ moves only when the sink took the bytes, since the offsets in headers and directory
// are read from it.
bool ZipWriter::write(std::string_view bytes) {
    if (!out_.write(bytes)) return false;
    position_ += bytes.size();
    return true;
}

// Leaves position_ alone, as nothing is appended. Offsets count from the archive's first byte and
// are passed on unchanged.
bool ZipWriter::overwrite(std::uint64_t offset, std::string_view bytes) { return out_.overwrite(offset, bytes); }

bool ZipWriter::localHeader(Entry& entry) {
    std::string header;
    put32(header, kLocalHeader);
    put16(header, entry.streamed ? kVersion : 20);
    put16(header, 0);  // flags
    put16(header, kDeflated);
    put16(header, kDosTime);
    put16(header, kDosDate);
    put32(header, entry.crc);
    // A streamed entry has the mark in both size fields from the start, which sends readers to the
    // Zip64 field below.
    put32(header, entry.streamed ? kMax32 : static_cast<std::uint32_t>(entry.compressedSize));
    put32(header, entry.streamed ? kMax32 : static_cast<std::uint32_t>(entry.size));
    put16(header, static_cast<std::uint16_t>(entry.name.size()));
    // 20 bytes: id (2), length (2) and two sizes of 8 each.
    put16(header, entry.streamed ? 20 : 0);
    header += entry.name;
    if (entry.streamed) {
        put16(header, kZip64Field);
        put16(header, 16);
        put64(header, 0);  // the sizes, written when the entry ends
        put64(header, 0);
    }
    entry.headerOffset = position_;
    if (!write(header)) return false;
    entry.dataOffset = position_;
    return true;
}

bool ZipWriter::addEntry(std::string_view name, std::string_view content, int level) {
    Entry entry{.name = std::string(name)};
    const std::string data = deflated(content, level);
    if (data.empty() || content.size() >= kMax32 || data.size() >= kMax32) return false;
    entry.crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), content.size()));
    entry.size = content.size();
    entry.compressedSize = data.size();
    if (!localHeader(entry) || !write(data)) return false;
    // Listed only after header and data were both written, so the directory names no entry that
    // failed here.
    entries_.push_back(std::move(entry));
    return true;
}

bool ZipWriter::beginEntry(std::string_view name) {
    Entry entry{.name = std::string(name), .streamed = true};
    if (!localHeader(entry)) return false;
    entries_.push_back(std::move(entry));
    return true;
}

// Ends the entry listed last, so no other entry may be added between beginEntry() and this call.
// The compressed size is whatever write() has appended since the header.
bool ZipWriter::endEntry(std::uint32_t crc, std::uint64_t size) {
    Entry& entry = entries_.back();
    entry.crc = crc;
    entry.size = size;
    entry.compressedSize = position_ - entry.dataOffset;
    std::string checksum;
    put32(checksum, crc);
    std::string sizes;
    put64(sizes, size);
    put64(sizes, entry.compressedSize);
    // The name follows 30 fixed bytes, then come the field's id and length. With a 24-character
    // name and a header at 0, the sizes are at 58 and the data starts at 74. The checksum is at
    // byte 14 of the fixed part.
    const std::uint64_t zip64Sizes = entry.headerOffset + 30 + entry.name.size() + 4;
    return overwrite(entry.headerOffset + 14, checksum) && overwrite(zip64Sizes, sizes);
}

bool ZipWriter::finish() {
    const std::uint64_t directoryOffset = position_;
    std::string directory;
    for (const Entry& entry : entries_) {
        // Holds only the values whose 32-bit field carries the mark, in this fixed order, because
        // readers match them by position. A small entry starting beyond 4 GB gets 8 bytes, its
        // offset alone.
        std::string zip64;
        if (entry.size >= kMax32) put64(zip64, entry.size);
        if (entry.compressedSize >= kMax32) put64(zip64, entry.compressedSize);
        if (entry.headerOffset >= kMax32) put64(zip64, entry.headerOffset);
        std::string extra;
        if (!zip64.empty()) {
            put16(extra, kZip64Field);
            put16(extra, static_cast<std::uint16_t>(zip64.size()));
            extra += zip64;
        }
        put32(directory, kCentralHeader);
        put16(directory, kVersion);  // made by: MS-DOS attributes, 4.5
        put16(directory, entry.streamed ? kVersion : 20);
        put16(directory, 0);
        put16(directory, kDeflated);
        put16(directory, kDosTime);
        put16(directory, kDosDate);
        put32(directory, entry.crc);
        put32(directory, field32(entry.compressedSize));
        put32(directory, field32(entry.size));
        put16(directory, static_cast<std::uint16_t>(entry.name.size()));
        put16(directory, static_cast<std::uint16_t>(extra.size()));
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, field32(entry.headerOffset));
        directory += entry.name;
        directory += extra;
    }
    const std::uint64_t directorySize = directory.size();
    // The Zip64 end record directly follows the directory; the locator below gives this offset to
    // readers, who search from the archive's end.
    const std::uint64_t zip64EndOffset = directoryOffset + directorySize;
    std::string end;
    if (directoryOffset >= kMax32 || directorySize >= kMax32) {
        put32(end, kZip64End);
        put64(end, 44);  // the record's size after this field
        put16(end, kVersion);
        put16(end, kVersion);
        put32(end, 0);  // this disk
        put32(end, 0);  // the directory's disk
        put64(end, entries_.size());
        put64(end, entries_.size());
        put64(end, directorySize);
        put64(end, directoryOffset);
        put32(end, kZip64Locator);
        put32(end, 0);
        put64(end, zip64EndOffset);
        put32(end, 1);  // disks
    }
    put32(end, kEnd);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<std::uint16_t>(entries_.size()));
    put16(end, static_cast<std::uint16_t>(entries_.size()));
    // Where a mark stands here, the Zip64 record written above under the same limit holds the real
    // value.
    put32(end, field32(directorySize));
    put32(end, field32(directoryOffset));
    put16(end, 0);  // comment
    return write(directory) && write(end);
}

}  // namespace strovik
