/*
 * Builds an output under a random temporary name and renames it once complete. The constructor
 * creates the file and registers its path for clean-up; writes go through the handle, and the
 * first failure sets failed_, which blocks later writes and the commit unless a rewind clears it.
 * The order is write, close, commit. The destructor and a commit that fails at its last steps
 * share discard, which closes the handle, removes the name and gives up the clean-up slot.
 */
#include "core/platform/temp_file.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>

#include "core/platform/interrupt_cleanup.hpp"
#include "core/platform/replace_file.hpp"

namespace strovik::platform {

namespace {

// Names taken by another file (another run into the same folder, a
// leftover) are passed over; this many tries only fail in a broken folder.
constexpr int kNameTries = 64;

std::string randomName() {
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random = [] {
        std::random_device device;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::seed_seq seed{device(), device(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
        return std::mt19937_64(seed);
    }();
    // The counter differs at each call in the process, so two threads whose generators happened to
    // agree would still mix different values.
    const std::uint64_t value = random() ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                           '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string name(kTempPrefix);
    // Only the low 32 bits are used, highest digit first: a value ending in 0x1a2b3c4d gives
    // "1a2b3c4d".
    for (int shift = 28; shift >= 0; shift -= 4) name += kHex[(value >> shift) & 0xF];
    name += kTempSuffix;
    return name;
}

}  // namespace

TempFile::TempFile(const std::filesystem::path& folder) {
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        std::filesystem::path candidate = folder / randomName();
        const CreateResult result = createExclusive(candidate, handle_);
        if (result == CreateResult::NameTaken) continue;
        if (result == CreateResult::Created) {
            path_ = std::move(candidate);
            identity_ = identityOf(handle_);
            cleanupSlot_ = registerForCleanup(path_);
        } else {
            error_ = lastFileError();
        }
        return;
    }
    // Reached only when every try met a taken name, so the error is set here instead of being
    // asked of the system.
    error_ = std::make_error_code(std::errc::file_exists);
}

TempFile::~TempFile() { discard(); }

bool TempFile::write(std::string_view bytes) {
    if (handle_ == kNoFile || failed_) return false;
    if (!writeAll(handle_, bytes)) fail();
    return !failed_;
}

bool TempFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    if (handle_ == kNoFile || failed_) return false;
    if (!writeAllAt(handle_, offset, bytes)) fail();
    return !failed_;
}

bool TempFile::rewind() {
    if (handle_ == kNoFile || !truncateToStart(handle_)) return false;
    failed_ = false;
    error_.clear();
    return true;
}

bool TempFile::close() {
    // A repeated close gives the first one's verdict again; a file that was never created gives
    // false.
    if (handle_ == kNoFile) return closed_ && !failed_;
    if (!closeFile(handle_)) fail();
    handle_ = kNoFile;
    closed_ = true;
    return !failed_;
}

bool TempFile::commit(const std::filesystem::path& finalPath) {
    if (!closed_ || failed_ || committed_) return false;
    if (!stillTheFile(path_, identity_)) {
        discard();
        return false;
    }
    if (!replaceFile(path_, finalPath)) {
        // Read before discard, whose own system calls could overwrite the last error.
        error_ = lastFileError();
        discard();
        return false;
    }
    // From here discard leaves the temporary name alone, since another file may have taken it by
    // the time the destructor runs.
    committed_ = true;
    unregisterForCleanup(cleanupSlot_);
    cleanupSlot_ = -1;
    return true;
}

void TempFile::fail() {
    // Kept as the system said it, before any other call can change it.
    if (!failed_) error_ = lastFileError();
    failed_ = true;
}

void TempFile::discard() {
    if (handle_ != kNoFile) {
        (void)closeFile(handle_);
        handle_ = kNoFile;
    }
    if (!path_.empty() && !committed_) removeName(path_);
    // Done after the removal, so an interrupt in between still finds the name registered. The slot
    // may be -1 here, as after a commit.
    unregisterForCleanup(cleanupSlot_);
    cleanupSlot_ = -1;
    failed_ = true;
    path_.clear();
}

}  // namespace strovik::platform
