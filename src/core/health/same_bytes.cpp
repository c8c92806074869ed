/*
 * Finds logs that repeat an earlier log's bytes and passes each log on with the name of the one it
 * repeats. namedHealth asks sameBytes for the index of the earlier log, and sameBytes opens files
 * only when the figures already read agree. Log and health are matched by index, so `health` needs
 * an entry for each log in the same order.
 */
#include "core/health/same_bytes.hpp"

#include <array>
#include <fstream>

namespace strovik::health {

namespace {

bool sameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::ifstream one(a, std::ios::binary);
    std::ifstream two(b, std::ios::binary);
    if (!one || !two) return false;
    std::array<char, 1 << 16> x{};
    std::array<char, 1 << 16> y{};
    for (;;) {
        one.read(x.data(), x.size());
        two.read(y.data(), y.size());
        if (one.gcount() != two.gcount()) return false;
        const auto n = static_cast<std::size_t>(one.gcount());
        // Nothing more was read: both files at their end means equal, while a read error, which
        // leaves no end-of-file mark, means not equal.
        if (n == 0) return one.eof() && two.eof();
        if (!std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin())) return false;
    }
}

}  // namespace

std::vector<std::optional<std::size_t>> sameBytes(std::span<const ride::BookLog> logs,
                                                  std::span<const LogHealth> health) {
    std::vector<std::optional<std::size_t>> same(logs.size());
    for (std::size_t i = 0; i < logs.size(); ++i) {
        if (i >= health.size() || health[i].end == LogOutcome::CannotOpen) continue;
        // Copies are skipped as candidates, so three equal logs give none, 0, 0: the third names
        // the first, not the second.
        for (std::size_t j = 0; j < i; ++j) {
            // Only a copy has the same size, kind and first time stamp:
            // the bytes are read for those alone.
            if (same[j] || logs[j].size != logs[i].size || logs[j].kind != logs[i].kind ||
                health[j].start != health[i].start || health[j].end == LogOutcome::CannotOpen)
                continue;
            if (sameFileBytes(logs[j].read.path, logs[i].read.path)) {
                same[i] = j;
                break;
            }
        }
    }
    return same;
}

std::vector<NamedHealth> namedHealth(std::span<const ride::BookLog> logs, std::span<const LogHealth> health) {
    const std::vector<std::optional<std::size_t>> same = sameBytes(logs, health);
    std::vector<NamedHealth> named;
    named.reserve(logs.size());
    for (std::size_t i = 0; i < logs.size(); ++i)
        named.push_back({logs[i].fileName, health[i], same[i] ? logs[*same[i]].fileName : std::string()});
    return named;
}

}  // namespace strovik::health
