/*
 * Reads the 9-byte header in front of each record and gives the payload sizes that depend on
 * capabilities or model. A header is '<', six time-stamp bytes, '>' and a tag; readRecordHeader
 * sorts it into a record, an end or damage, and getTimestamp adds the stamp as text.
 */
#include "core/log/record_stream.hpp"

#include <array>
#include <cstring>
#include <tuple>

namespace strovik {

namespace {

// The two characters of each packed-BCD byte: nibbles above 9 give ':' to
// '?', exactly as the bytes say; nothing is checked.
constexpr auto kBcdPairs = [] {
    // Two characters per byte value, found at twice that value: 0x25 has '2' at index 74 and '5'
    // at 75.
    std::array<char, 512> pairs{};
    for (std::size_t b = 0; b < 256; ++b) {
        pairs[2 * b] = static_cast<char>(0x30 + (b >> 4));
        pairs[2 * b + 1] = static_cast<char>(0x30 + (b & 0x0F));
    }
    return pairs;
}();

}  // namespace

LogStatus readRecordHeader(LogReader& log, RecordHeader& recordHeader) {
    std::array<std::uint8_t, 9> header;
    const std::size_t got = log.readUpTo(header);
    // Cleared before any return, so the previous record's tag or stamp cannot linger.
    recordHeader = {};
    if (got == 0) {
        recordHeader.atEnd = true;
        return LogStatus::ok();
    }
    if (got < header.size() || header[0] != '<' || header[7] != '>') return LogStatus::damaged();
    std::memcpy(recordHeader.stamp.data(), &header[1], recordHeader.stamp.size());
    // Set before the tag is looked at, so headers tagged 0xFF or 0xFE still deliver their stamp.
    recordHeader.stamped = true;
    if (header[8] == 0xFF) {
        recordHeader.atEnd = true;
        return LogStatus::ok();
    }
    recordHeader.tag = header[8];
    if (header[8] == 0xFE) return LogStatus::damaged();
    return LogStatus::ok();
}

void formatTimestamp(const TimestampBytes& stamp, TimestampText& text) {
    static constexpr char kTemplate[] = "20XX-XX-XX XX:XX:XX";
    static constexpr std::size_t kFieldPos[6] = {2, 5, 8, 11, 14, 17};
    static_assert(sizeof kTemplate == std::tuple_size_v<TimestampText>);
    // Copies the terminator too; the loop then overwrites only the X pairs, so a first byte of
    // 0x24 gives "2024".
    std::memcpy(text.data(), kTemplate, sizeof kTemplate);
    for (std::size_t f = 0; f < stamp.size(); ++f)
        std::memcpy(text.data() + kFieldPos[f], &kBcdPairs[2 * std::size_t{stamp[f]}], 2);
}

LogStatus getTimestamp(LogReader& log, TimestampText& timestampText, RecordHeader& recordHeader) {
    const LogStatus status = readRecordHeader(log, recordHeader);
    if (recordHeader.stamped) formatTimestamp(recordHeader.stamp, timestampText);
    return status;
}

int dmcPayloadLength(const CapabilitiesInfo& caps) {
    // Tested first, so with both capabilities set the length is 17.
    if (hasCapability(caps, CAP_DMC_EXTENDED)) return 17;
    if (hasCapability(caps, CAP_DMC_WORD13)) return 15;
    return 13;
}

int bmsPayloadLength(int logSelectedBike) { return logSelectedBike == 0 ? 184 : 144; }

int firmwareTextCount(int logSelectedBike) { return logSelectedBike == 0 ? 8 : 9; }

}  // namespace strovik
