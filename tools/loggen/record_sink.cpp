/*
 * Every byte passes through emit, which advances the logical offset even past the cut, so cut and
 * damage positions refer to the uncut log.
 */
#include "record_sink.hpp"

#include <array>

namespace strovik::loggen {

void RecordSink::write(char tag, const LogDateTime& time, std::initializer_list<const strovik::testing::Payload*> parts,
                       bool damageable) {
    // Must precede the header: with both at 100, the cut becomes 101 and one header byte remains.
    if (offset_ == cut_) ++cut_;
    const auto stamp = bcdStamp(time);
    std::array<std::uint8_t, 9> header = {
        0x3C, stamp[0], stamp[1], stamp[2], stamp[3], stamp[4], stamp[5], 0x3E, static_cast<std::uint8_t>(tag)};
    if (damageable && corruptionPending() && offset_ >= corruptFrom_) {
        if (corruption_ == DamageKind::UnknownTag)
            header[8] = static_cast<std::uint8_t>(kUnknownTag);
        else
            header[0] = kBadStartMarker;
        // Disarmed here, so later records stay intact and finish adds nothing.
        corruption_ = DamageKind::None;
    }
    emit(header.data(), header.size());
    for (const auto* part : parts) emit(part->bytes().data(), part->size());
}

void RecordSink::finish(const LogDateTime& time) {
    if (!corruptionPending()) return;
    // Otherwise write would skip the damage when the log ended before the requested offset.
    corruptFrom_ = 0;
    write(kUnknownTag, time, {}, true);
    out_.flush();
}

void RecordSink::emit(const std::uint8_t* bytes, std::size_t count) {
    std::size_t keep = count;
    // Tested first so the unsigned subtraction cannot wrap; cut_ 105, offset_ 100, count 9 keeps 5
    // bytes.
    if (offset_ >= cut_)
        keep = 0;
    else if (cut_ - offset_ < count)
        keep = static_cast<std::size_t>(cut_ - offset_);
    if (keep > 0) {
        out_.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(keep));
        written_ += keep;
    }
    offset_ += count;
}

}  // namespace strovik::loggen
