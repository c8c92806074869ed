#pragma once
// A raw deflate stream (as a zip entry holds it) for text that mostly
// repeats the text just before it, as a sheet's rows do: the writer of the
// text says where a piece lines up with an earlier one (a cell and the
// same column's cell in the row before), and the stream codes it as a copy
// of that piece, as far as the bytes really agree. Only the bytes that
// differ are coded one by one, with deflate's fixed codes, so the work is
// that of the changes, not of the text: no search for matches at all.
//
// The alignments are checked byte by byte against the text kept: one that
// is wrong costs size, never a wrong byte. Copies reach back into the
// previous text given and the current one, within deflate's 32 KB window.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/sheet/workbook_sink.hpp"

namespace strovik {

// text[offset, offset + length) lines up with the `sourceLength` bytes
// that start `distance` bytes before `offset` in the stream's text.
struct TextAlignment {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t distance = 0;
    std::uint32_t sourceLength = 0;
};

class MatchDeflater {
public:
    // The compressed bytes go to `out`, in order. They may follow whole
    // blocks of the same stream, none of them final (a sheet's stored start).
    explicit MatchDeflater(WorkbookSink& out);
    MatchDeflater(const MatchDeflater&) = delete;
    MatchDeflater& operator=(const MatchDeflater&) = delete;

    // Adds `text`, with its alignments in order of offset, not overlapping.
    // The text is taken: `text` comes back empty (holding the buffer of the
    // text before, to be used again).
    void add(std::string& text, std::span<const TextAlignment> alignments);
    // Ends the stream; false when anything was not stored.
    [[nodiscard]] bool finish();
    bool failed() const { return failed_; }

    // Of the text, once finished.
    std::uint32_t crc() const { return crc_; }
    std::uint64_t textSize() const { return textSize_; }

private:
    // Bytes `from` to `to` of the current text: a copy of bytes `distance`
    // before, or literals when too short to be coded as a copy.
    void extend(std::size_t from, std::size_t to, std::uint32_t distance);
    void endCopy();
    void literals(std::size_t from, std::size_t to);
    // How many bytes from `offset` (or back from `end`) agree with the
    // bytes `distance` before them, at most `most`.
    std::size_t agreeing(std::size_t offset, std::uint32_t distance, std::size_t most) const;
    std::size_t agreeingBack(std::size_t end, std::uint32_t distance, std::size_t most) const;
    bool same(std::size_t offset, std::uint32_t distance, std::size_t length) const;
    bool reaches(std::size_t offset, std::uint32_t distance) const;
    char sourceAt(std::size_t offset, std::uint32_t distance) const;
    void copy(std::uint32_t length, std::uint32_t distance);
    void bits(std::uint64_t value, unsigned count) {
        bitBuffer_ |= value << bitCount_;
        bitCount_ += count;
        if (bitCount_ >= 32) spill();
    }
    void spill();
    void store();

    WorkbookSink& out_;
    std::string text_;      // the text being added
    std::string previous_;  // the text added before it
    std::uint64_t bitBuffer_ = 0;
    unsigned bitCount_ = 0;
    std::string bytes_;  // coded, not yet stored
    // The copy being extended: text_[copyFrom_, copyTo_), `copyDistance_` back.
    std::size_t copyFrom_ = 0;
    std::size_t copyTo_ = 0;
    std::uint32_t copyDistance_ = 0;
    std::size_t coded_ = 0;  // of text_, bytes coded
    std::uint32_t crc_ = 0;
    std::uint64_t textSize_ = 0;
    bool failed_ = false;
    bool finished_ = false;
};

}  // namespace strovik
