#pragma once
// SHA-256 of bytes and of files, through OpenSSL's libcrypto: the report's
// fingerprint lets anyone holding the same logs check that a report was
// made from them and from nothing else.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace strovik::report {

using Digest = std::array<std::uint8_t, 32>;

// Lowercase hexadecimal, 64 characters.
std::string hexOf(const Digest& digest);

// A running hash: bytes added in pieces give the digest of them all.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(std::string_view bytes);
    // The digest of everything added; the hash is then spent.
    Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

Digest sha256Of(std::string_view bytes);

struct FileDigest {
    Digest digest{};
    std::uint64_t size = 0;  // bytes hashed
};

// The digest of a plain file's bytes; nothing when it cannot be opened or
// read to its end.
std::optional<FileDigest> sha256OfFile(const std::filesystem::path& path);

}  // namespace strovik::report
