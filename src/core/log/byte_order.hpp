#pragma once
// Multi-byte fields of a record payload. Most are big-endian; the battery
// record's frames 2 to 4 and the charger's Eltek blocks are little-endian.

#include <cstddef>
#include <cstdint>
#include <span>

namespace strovik {

inline constexpr std::uint16_t bigEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

inline constexpr std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Low byte at `low`, high byte at `high` (not always the next one).
inline constexpr std::uint16_t littleEndian16(std::span<const std::uint8_t> bytes, std::size_t low, std::size_t high) {
    return static_cast<std::uint16_t>(bytes[low] | (bytes[high] << 8));
}

inline constexpr std::uint16_t littleEndian16(std::span<const std::uint8_t> bytes, std::size_t low) {
    return littleEndian16(bytes, low, low + 1);
}

}  // namespace strovik
