#pragma once
// Record framing: the 9-byte header and the payload length of every tag.

#include <array>
#include <cstdint>

#include "core/log/log_reader.hpp"
#include "core/log/log_status.hpp"
#include "core/log/records.hpp"

namespace strovik {

// The six packed-BCD bytes of a record header's time stamp: year (20XX),
// month, day, hour, minute, second.
using TimestampBytes = std::array<std::uint8_t, 6>;

// What a record header says: the record's tag, or that the log ended, and
// the header's time stamp (when a whole, well-marked header was read).
struct RecordHeader {
    bool atEnd = false;
    std::uint8_t tag = 0;
    bool stamped = false;  // stamp holds a whole, well-marked header's
    TimestampBytes stamp{};
};

// Reads one record header into `header`. Damaged when the stream ends
// inside the header or a marker is wrong; a clean end (atEnd) when it ends
// before the first header byte. The tag bytes 0xFF and 0xFE are the
// device's own end and damage marks: 0xFF reads as the end, 0xFE as damage.
// timestampText is written only when a whole, well-marked header was read.
LogStatus getTimestamp(LogReader& log, TimestampText& timestampText, RecordHeader& header);
// The same, leaving the time stamp as its bytes in `header`: most headers'
// stamps are never shown, so the text is made only where it is wanted.
LogStatus readRecordHeader(LogReader& log, RecordHeader& header);
// "20XX-XX-XX XX:XX:XX", each X pair from one packed-BCD byte.
void formatTimestamp(const TimestampBytes& stamp, TimestampText& text);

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
