#include "core/sheet/zip_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace strovik {
namespace {

// Keeps the first and the last bytes of an archive too large to hold, and
// counts the rest.
class EndsSink final : public WorkbookSink {
public:
    explicit EndsSink(std::uint64_t keepFrom) : keepFrom_(keepFrom) {}
    bool write(std::string_view bytes) override {
        const std::uint64_t start = size_;
        size_ += bytes.size();
        if (start < kHead) head.append(bytes.substr(0, std::min<std::uint64_t>(bytes.size(), kHead - start)));
        if (size_ > keepFrom_) tail.append(bytes.substr(keepFrom_ > start ? keepFrom_ - start : 0));
        return true;
    }
    bool overwrite(std::uint64_t offset, std::string_view bytes) override {
        if (offset + bytes.size() > head.size()) return false;
        head.replace(offset, bytes.size(), bytes);
        return true;
    }
    // Bytes as the archive holds them from `at` of what was kept.
    static std::uint64_t number(const std::string& kept, std::size_t at, int bytes) {
        std::uint64_t value = 0;
        for (int b = bytes - 1; b >= 0; --b)
            value = (value << 8) | static_cast<unsigned char>(kept.at(at + static_cast<std::size_t>(b)));
        return value;
    }
    std::string head;
    std::string tail;

private:
    static constexpr std::size_t kHead = 128;
    std::uint64_t keepFrom_;
    std::uint64_t size_ = 0;
};

// An entry of more than 4 GB, and one after it that starts beyond 4 GB:
// their sizes and offsets go into Zip64 fields, and the archive's end into
// a Zip64 end record that the locator points at.
TEST(ZipWriter, AnEntryPastFourGigabytesTakesZip64Fields) {
    const std::string name = "xl/worksheets/sheet1.xml";
    const std::string block(1 << 20, 'x');
    constexpr std::uint64_t kBlocks = 4200;  // 4.1 GiB of "compressed" data
    const std::uint64_t dataEnd = 30 + name.size() + 20 + kBlocks * block.size();
    EndsSink sink(dataEnd);
    ZipWriter zip(sink);
    ASSERT_TRUE(zip.beginEntry(name));
    for (std::uint64_t b = 0; b < kBlocks; ++b) ASSERT_TRUE(zip.write(block));
    const std::uint64_t size = 5'000'000'000;
    ASSERT_TRUE(zip.endEntry(0x12345678, size));
    ASSERT_TRUE(zip.addEntry("small.xml", "<a/>", 6));
    ASSERT_TRUE(zip.finish());

    // The streamed entry's own header, written back when it ended.
    const std::string& head = sink.head;
    EXPECT_EQ(EndsSink::number(head, 0, 4), 0x04034b50u);
    EXPECT_EQ(EndsSink::number(head, 14, 4), 0x12345678u);
    EXPECT_EQ(EndsSink::number(head, 18, 4), 0xFFFFFFFFu);
    EXPECT_EQ(EndsSink::number(head, 22, 4), 0xFFFFFFFFu);
    const std::size_t extra = 30 + name.size();
    EXPECT_EQ(EndsSink::number(head, extra, 2), 1u);
    EXPECT_EQ(EndsSink::number(head, extra + 4, 8), size);
    EXPECT_EQ(EndsSink::number(head, extra + 12, 8), kBlocks * block.size());

    // The small entry's header, then the central directory.
    const std::string& tail = sink.tail;
    ASSERT_EQ(EndsSink::number(tail, 0, 4), 0x04034b50u);
    std::size_t at = 30 + std::string("small.xml").size() + EndsSink::number(tail, 18, 4);
    const std::uint64_t directoryOffset = dataEnd + at;
    ASSERT_EQ(EndsSink::number(tail, at, 4), 0x02014b50u);
    EXPECT_EQ(EndsSink::number(tail, at + 20, 4), 0xFFFFFFFFu);  // compressed size
    EXPECT_EQ(EndsSink::number(tail, at + 24, 4), 0xFFFFFFFFu);  // size
    EXPECT_EQ(EndsSink::number(tail, at + 42, 4), 0u);           // offset: it fits
    std::size_t field = at + 46 + name.size();
    EXPECT_EQ(EndsSink::number(tail, field, 2), 1u);
    EXPECT_EQ(EndsSink::number(tail, field + 2, 2), 16u);
    EXPECT_EQ(EndsSink::number(tail, field + 4, 8), size);
    EXPECT_EQ(EndsSink::number(tail, field + 12, 8), kBlocks * block.size());
    at = field + 20;
    ASSERT_EQ(EndsSink::number(tail, at, 4), 0x02014b50u);
    EXPECT_EQ(EndsSink::number(tail, at + 42, 4), 0xFFFFFFFFu);  // offset beyond 4 GB
    field = at + 46 + std::string("small.xml").size();
    EXPECT_EQ(EndsSink::number(tail, field, 2), 1u);
    EXPECT_EQ(EndsSink::number(tail, field + 2, 2), 8u);
    EXPECT_EQ(EndsSink::number(tail, field + 4, 8), dataEnd);
    at = field + 12;

    // Zip64 end record, its locator, the classic end record.
    ASSERT_EQ(EndsSink::number(tail, at, 4), 0x06064b50u);
    EXPECT_EQ(EndsSink::number(tail, at + 24, 8), 2u);
    EXPECT_EQ(EndsSink::number(tail, at + 48, 8), directoryOffset);
    ASSERT_EQ(EndsSink::number(tail, at + 56, 4), 0x07064b50u);
    EXPECT_EQ(EndsSink::number(tail, at + 64, 8), dataEnd + at);
    ASSERT_EQ(EndsSink::number(tail, at + 76, 4), 0x06054b50u);
    EXPECT_EQ(EndsSink::number(tail, at + 76 + 16, 4), 0xFFFFFFFFu);
    EXPECT_EQ(tail.size(), at + 76 + 22);
}

}  // namespace
}  // namespace strovik
