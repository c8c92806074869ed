#pragma once
// A large in-memory buffer in front of a byte sink. Column writers append to
// text(); the owner hands full chunks to the sink. A sink failure is latched
// so that the conversion can tell a complete file from a cut one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/output/block_turns.hpp"
#include "core/platform/output_file.hpp"

namespace strovik {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // False when the bytes could not be stored.
    virtual bool write(std::string_view bytes) = 0;
    // Pushes everything stored so far to its destination; false on failure.
    virtual bool finish() { return true; }
};

// An output file (under its temporary name, see platform::TempFile), written
// as binary: line ends are written as CR LF by the writers themselves, so no
// platform translation may touch them.
class FileSink final : public ByteSink {
public:
    explicit FileSink(platform::OutputFile& file) : file_(file) {}
    bool isOpen() const { return file_.isOpen(); }
    // Empties the file to write it anew; false when it cannot be.
    bool restart() { return file_.rewind(); }
    bool write(std::string_view bytes) override { return file_.write(bytes); }
    bool finish() override { return file_.close(); }

private:
    platform::OutputFile& file_;
};

class StringSink final : public ByteSink {
public:
    bool write(std::string_view bytes) override {
        data.append(bytes);
        return true;
    }
    std::string data;
};

class OutputBuffer {
public:
    // Large enough that a write call costs nothing per row, small enough
    // to stay in the processor's cache while the kernel copies it out.
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 18;

    explicit OutputBuffer(ByteSink& sink, std::size_t capacity = kDefaultCapacity) : sink_(sink), capacity_(capacity) {
        text_.reserve(capacity + capacity / 4);
    }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    std::string& text() { return text_; }

    // Writes as writer `writer` of a file shared through `turns` (see
    // BlockTurns) instead of straight to the sink. Writer 0 starts in
    // block 0, which takes the header line.
    void shareFile(BlockTurns& turns, std::uint32_t writer) {
        turns_ = &turns;
        writer_ = writer;
        blockOpen_ = writer == 0;
        block_ = 0;
    }
    BlockTurns* sharedTurns() const { return turns_; }
    std::uint32_t writer() const { return writer_; }
    // The text from now on belongs to `block` (one of this writer's).
    void beginBlock(std::uint64_t block) {
        if (blockOpen_ && block == block_) return;
        endBlock();
        block_ = block;
        blockOpen_ = true;
    }
    // The open block is complete: written when its turn comes.
    void endBlock() {
        if (!blockOpen_) return;
        writeShared();
        turns_->close(block_);
        blockOpen_ = false;
    }

    // Hands the buffered text to the sink once it is large enough (a
    // shared file's block only when its turn has come; until then it is
    // kept whole).
    void flushIfFull() {
        if (text_.size() < capacity_) return;
        if (turns_ == nullptr) {
            flush();
        } else if (turns_->isTurnOf(block_)) {
            writeShared();
        }
    }
    // Hands all buffered text to the sink; false once any write failed.
    // (A shared file's text goes when its block ends.)
    bool flush() {
        if (turns_ != nullptr) return !failed_;
        if (!text_.empty()) {
            if (!failed_ && !sink_.write(text_)) failed_ = true;
            text_.clear();
        }
        return !failed_;
    }
    // Flush and let the sink close; false when anything was lost. A shared
    // file's writer ends its last block; the sink is closed by whoever
    // shares it out, once every writer is done.
    bool finish() {
        if (turns_ != nullptr) {
            endBlock();
            turns_->finish(writer_);
            return !failed_;
        }
        flush();
        if (!sink_.finish()) failed_ = true;
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    void writeShared() {
        if (!text_.empty() && !failed_ && !turns_->write(block_, text_)) failed_ = true;
        text_.clear();
    }

    ByteSink& sink_;
    std::size_t capacity_;
    std::string text_;
    bool failed_ = false;
    BlockTurns* turns_ = nullptr;
    std::uint32_t writer_ = 0;
    std::uint64_t block_ = 0;
    bool blockOpen_ = false;
};

}  // namespace strovik
