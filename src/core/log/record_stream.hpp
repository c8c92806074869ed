#pragma once
// Record framing: the 9-byte header and the payload length of every tag.

#include <cstdint>

#include "core/log/log_reader.hpp"
#include "core/log/records.hpp"

namespace strovik {

inline constexpr std::int8_t kEndOfLog = -1;    // clean end at a record boundary
inline constexpr std::int8_t kDamagedLog = -2;  // damaged or truncated

// Reads one record header. Returns its tag byte (as a signed 8-bit value),
// kEndOfLog when the stream ends before the first header byte, or
// kDamagedLog when it ends inside the header or a marker is wrong.
// timestampText is written only when a whole, well-marked header was read.
std::int8_t getTimestamp(LogReader& log, TimestampText& timestampText);

// Payload lengths that depend on the file's capabilities and model.
int dmcPayloadLength(const CapabilitiesInfo& caps);
int bmsPayloadLength(int logSelectedBike);
int firmwareTextCount(int logSelectedBike);

inline constexpr int kCapabilitiesPayloadLength = 16;
inline constexpr int kVinPayloadLength = 18;
inline constexpr int kFaultPayloadLength = 35;
inline constexpr int kAimPayloadLength = 32;
inline constexpr int kPmsPayloadLength = 46;

}  // namespace strovik
