#include "core/log/record_stream.hpp"

#include <array>
#include <span>

namespace strovik {

std::int8_t getTimestamp(LogReader& log, TimestampText& timestampText) {
    std::array<std::uint8_t, 9> header{};
    const int first = log.get();
    if (first < 0) return kEndOfLog;
    header[0] = static_cast<std::uint8_t>(first);
    if (!log.read(std::span<std::uint8_t>(header).subspan(1))) return kDamagedLog;
    if (header[0] != '<' || header[7] != '>') return kDamagedLog;

    // "20XX-XX-XX XX:XX:XX": each X pair from one packed-BCD byte. Nibbles
    // above 9 give ':' to '?', exactly as the bytes say; nothing is checked.
    static constexpr char kTemplate[] = "20XX-XX-XX XX:XX:XX";
    static constexpr int kFieldPos[6] = {2, 5, 8, 11, 14, 17};
    for (std::size_t i = 0; i < timestampText.size(); ++i) timestampText[i] = kTemplate[i];
    for (int f = 0; f < 6; ++f) {
        const std::uint8_t b = header[static_cast<std::size_t>(f + 1)];
        timestampText[static_cast<std::size_t>(kFieldPos[f])] = static_cast<char>(0x30 + (b >> 4));
        timestampText[static_cast<std::size_t>(kFieldPos[f] + 1)] = static_cast<char>(0x30 + (b & 0x0F));
    }
    return static_cast<std::int8_t>(header[8]);
}

int dmcPayloadLength(const CapabilitiesInfo& caps) {
    if (hasCapability(caps, CAP_DMC_EXTENDED)) return 17;
    if (hasCapability(caps, CAP_DMC_WORD13)) return 15;
    return 13;
}

int bmsPayloadLength(int logSelectedBike) { return logSelectedBike == 0 ? 184 : 144; }

int firmwareTextCount(int logSelectedBike) { return logSelectedBike == 0 ? 8 : 9; }

}  // namespace strovik
