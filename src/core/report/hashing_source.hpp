#pragma once
// A byte source that hashes what is read through it, so that a log's
// SHA-256 comes from the very reading that takes its figures: each log
// is read once, not once for the figures and again for the digest.

#include <cstdint>
#include <optional>
#include <streambuf>
#include <vector>

#include "core/report/sha256.hpp"

namespace strovik::report {

class HashingSource final : public std::streambuf {
public:
    explicit HashingSource(std::streambuf& inner) : inner_(inner) {}

    // Reads what the reader left (it stops at damage) and gives the digest
    // of every byte; nothing when the source failed. Once only.
    std::optional<FileDigest> finish();

protected:
    std::streamsize xsgetn(char_type* dest, std::streamsize count) override;
    int_type underflow() override;

private:
    std::streambuf& inner_;
    Sha256 hash_;
    std::uint64_t size_ = 0;
    std::vector<char> buffer_;  // what underflow read, for readers byte by byte
};

}  // namespace strovik::report
