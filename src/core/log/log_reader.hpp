#pragma once
// Strictly forward, buffered byte reader over a log stream. Never seeks, so
// it works on pipes and memory streams alike, and memory stays bounded.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <span>
#include <vector>

#include "core/log/read_token.hpp"

namespace strovik {

class LogReader {
public:
    // Bytes asked of the stream at a time.
    static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

    // `reading` (may be null) is asked before every buffer taken from the
    // stream whether to go on, and counts the bytes.
    explicit LogReader(std::istream& in, std::size_t bufferSize = kDefaultBufferSize, LogRead* reading = nullptr)
        : in_(in), buffer_(bufferSize), reading_(reading) {}
    LogReader(std::istream& in, LogRead* reading) : LogReader(in, kDefaultBufferSize, reading) {}

    // The next byte (0 to 255), or -1 at the end of the stream.
    int get() {
        if (pos_ == len_ && !refill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_++]);
    }

    // Reads as many bytes as dest holds, or up to the end of the stream;
    // returns the count read.
    template <std::size_t N>
    std::size_t readUpTo(std::array<std::uint8_t, N>& dest) {
        if (len_ - pos_ >= N) {  // the usual case: one fixed-size copy
            std::memcpy(dest.data(), buffer_.data() + pos_, N);
            pos_ += N;
            return N;
        }
        std::size_t done = 0;
        while (done < N) {
            if (pos_ == len_ && !refill()) break;
            std::size_t n = len_ - pos_;
            if (n > N - done) n = N - done;
            std::memcpy(dest.data() + done, buffer_.data() + pos_, n);
            pos_ += n;
            done += n;
        }
        return done;
    }

    // Passes over n bytes. False when the stream ends first.
    bool skip(std::size_t n) {
        while (n > 0) {
            if (pos_ == len_ && !refill()) return false;
            const std::size_t step = len_ - pos_ < n ? len_ - pos_ : n;
            pos_ += step;
            n -= step;
        }
        return true;
    }

    // Reads dest.size() bytes. False when the stream ends first; what was
    // there has been consumed all the same.
    bool read(std::span<std::uint8_t> dest) {
        if (len_ - pos_ >= dest.size()) {  // the usual case: all of it buffered
            std::memcpy(dest.data(), buffer_.data() + pos_, dest.size());
            pos_ += dest.size();
            return true;
        }
        std::size_t done = 0;
        while (done < dest.size()) {
            if (pos_ == len_ && !refill()) return false;
            std::size_t n = len_ - pos_;
            if (n > dest.size() - done) n = dest.size() - done;
            std::memcpy(dest.data() + done, buffer_.data() + pos_, n);
            pos_ += n;
            done += n;
        }
        return true;
    }

    // Bytes consumed so far: the offset in the stream of the next byte.
    std::uint64_t position() const { return bufferStart_ + pos_; }

    // Whether the reading was stopped (the stream then seems to end).
    bool stopped() const { return stopped_; }

private:
    bool refill() {
        bufferStart_ += len_;
        len_ = 0;
        pos_ = 0;
        if (stopped_) return false;
        // Told before the next buffer is read, so that a stop costs no more
        // reading; at the end it hears of the whole stream.
        if (reading_ != nullptr && !reading_->goOn(bufferStart_)) {
            stopped_ = true;
            return false;
        }
        if (!in_) return false;
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        len_ = static_cast<std::size_t>(in_.gcount());
        pos_ = 0;
        return len_ > 0;
    }

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t bufferStart_ = 0;  // stream offset of buffer_[0]
    LogRead* reading_ = nullptr;
    bool stopped_ = false;
};

}  // namespace strovik
