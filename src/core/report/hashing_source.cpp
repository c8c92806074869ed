/*
 * Passes bytes on from an inner stream buffer and adds them to a running SHA-256 and a byte count.
 * Block reads go straight into the caller's memory; single-byte reads are served from a 64 KiB
 * buffer that is hashed when it is filled. Finishing drains the rest and closes the digest.
 */
#include "core/report/hashing_source.hpp"

#include <exception>
#include <string_view>

namespace strovik::report {

std::streamsize HashingSource::xsgetn(char_type* dest, std::streamsize count) {
    std::streamsize done = 0;
    // What underflow took in first: it is hashed already.
    while (done < count && gptr() < egptr()) {
        *dest++ = *gptr();
        gbump(1);
        ++done;
    }
    if (done == count) return done;
    const std::streamsize got = inner_.sgetn(dest, count - done);
    if (got > 0) {
        hash_.add({dest, static_cast<std::size_t>(got)});
        size_ += static_cast<std::uint64_t>(got);
        done += got;
    }
    return done;
}

HashingSource::int_type HashingSource::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    buffer_.resize(1 << 16);
    const std::streamsize got = inner_.sgetn(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    if (got <= 0) return traits_type::eof();
    hash_.add({buffer_.data(), static_cast<std::size_t>(got)});
    size_ += static_cast<std::uint64_t>(got);
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(buffer_.front());
}

std::optional<FileDigest> HashingSource::finish() {
    try {
        std::vector<char> rest(1 << 16);
        // Draining through xsgetn hashes what is still unread; bytes left in the buffer are copied
        // out without being hashed a second time.
        while (xsgetn(rest.data(), static_cast<std::streamsize>(rest.size())) > 0) {
        }
    } catch (const std::exception&) {
        return std::nullopt;  // a read error is no end of the file
    }
    return FileDigest{hash_.finish(), size_};
}

}  // namespace strovik::report
