/*
 * Wraps libcrypto's digest context in a running hash, and builds the one-piece and whole-file
 * digests on it. The order is construct, add any number of times, finish once. A failure inside
 * the hash throws, while a file that cannot be opened or read gives an empty optional.
 */
#include "core/report/sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>
#include <vector>

#include "core/platform/regular_file_reader.hpp"

namespace strovik::report {

struct Sha256::Context {
    // unique_ptr would call delete, but a context from EVP_MD_CTX_new must go back through its own
    // free function.
    struct Free {
        void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> md{EVP_MD_CTX_new()};
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    // Only an allocation failure makes these fail: there is nothing to
    // fall back to, as with any other allocation.
    if (!context_->md || EVP_DigestInit_ex(context_->md.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 cannot be started");
}

// Defined here because Context is incomplete in the header, where unique_ptr could not destroy it.
Sha256::~Sha256() = default;

void Sha256::add(std::string_view bytes) {
    // An empty view may hold a null pointer, so it never reaches libcrypto; adding nothing leaves
    // the digest as it was.
    if (!bytes.empty() && EVP_DigestUpdate(context_->md.get(), bytes.data(), bytes.size()) != 1)
        throw std::runtime_error("SHA-256 cannot take more bytes");
}

Digest Sha256::finish() {
    Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->md.get(), digest.data(), &length) != 1 || length != digest.size())
        throw std::runtime_error("SHA-256 cannot be finished");
    return digest;
}

Digest sha256Of(std::string_view bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.finish();
}

std::string hexOf(const Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        // High half first: 0xBA gives 11, 'b', then 10, 'a'.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::optional<FileDigest> sha256OfFile(const std::filesystem::path& path) {
    platform::RegularFileReader reader;
    if (!reader.open(path)) return std::nullopt;
    Sha256 hash;
    FileDigest result;
    // One block is reused throughout, so memory does not grow with the file.
    std::vector<char> block(platform::RegularFileReader::kBufferSize);
    try {
        for (;;) {
            const std::streamsize got = reader.sgetn(block.data(), static_cast<std::streamsize>(block.size()));
            if (got <= 0) break;
            hash.add({block.data(), static_cast<std::size_t>(got)});
            result.size += static_cast<std::uint64_t>(got);
        }
    } catch (const std::exception&) {
        return std::nullopt;  // a read error is no end of the file
    }
    result.digest = hash.finish();
    return result;
}

}  // namespace strovik::report
