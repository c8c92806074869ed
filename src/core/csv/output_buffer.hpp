#pragma once
// A large in-memory buffer in front of a byte sink. Column writers append to
// text(); the owner hands full chunks to the sink. A sink failure is latched
// so that the conversion can tell a complete file from a cut one.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace strovik {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // False when the bytes could not be stored.
    virtual bool write(std::string_view bytes) = 0;
    // Pushes everything stored so far to its destination; false on failure.
    virtual bool finish() { return true; }
};

// Binary file: line ends are written as CR LF by the writers themselves,
// so no platform translation may touch them.
class FileSink final : public ByteSink {
public:
    explicit FileSink(const std::filesystem::path& path)
        : file_(path, std::ios::binary | std::ios::trunc | std::ios::out) {}
    bool isOpen() const { return file_.is_open(); }
    bool write(std::string_view bytes) override {
        file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(file_);
    }
    bool finish() override {
        file_.flush();
        const bool ok = static_cast<bool>(file_);
        file_.close();
        return ok && !file_.fail();
    }

private:
    std::ofstream file_;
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

    explicit OutputBuffer(ByteSink& sink, std::size_t capacity = kDefaultCapacity)
        : sink_(sink), capacity_(capacity) {
        text_.reserve(capacity + capacity / 4);
    }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    std::string& text() { return text_; }

    // Hands the buffered text to the sink once it is large enough.
    void flushIfFull() {
        if (text_.size() >= capacity_) flush();
    }
    // Hands all buffered text to the sink; false once any write failed.
    bool flush() {
        if (!text_.empty()) {
            if (!failed_ && !sink_.write(text_)) failed_ = true;
            text_.clear();
        }
        return !failed_;
    }
    // Flush and let the sink close; false when anything was lost.
    bool finish() {
        flush();
        if (!sink_.finish()) failed_ = true;
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    ByteSink& sink_;
    std::size_t capacity_;
    std::string text_;
    bool failed_ = false;
};

}  // namespace strovik
