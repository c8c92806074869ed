#pragma once
// Writes records (a 9-byte header and the payload) to a byte stream, keeps
// count of the offset, and applies the damage a log is asked to carry.

#include <cstdint>
#include <initializer_list>
#include <ostream>

#include "log_clock.hpp"
#include "testing/log_builder.hpp"

namespace strovik::loggen {

enum class DamageKind {
    None,
    Truncate,    // the file ends inside a record
    UnknownTag,  // one record header carries a tag no reader knows
    BadMarker,   // one record header lacks its start marker
};

inline constexpr char kUnknownTag = 'X';
inline constexpr std::uint8_t kBadStartMarker = 0x00;

class RecordSink {
public:
    explicit RecordSink(std::ostream& out) : out_(out) {}

    // Writes nothing from logical offset `cut` on. A record that would begin
    // exactly there pushes the cut one byte into its header, so the file
    // never ends cleanly on a record boundary.
    void truncateAt(std::uint64_t cut) { cut_ = cut; }

    // The first damageable record that begins at or after `offset` gets a
    // broken header (UnknownTag or BadMarker).
    void corruptFrom(std::uint64_t offset, DamageKind kind) {
        corruptFrom_ = offset;
        corruption_ = kind;
    }

    // One record. `damageable`: the record may carry the header damage
    // (the generator keeps it off the preamble).
    void write(char tag, const LogDateTime& time, std::initializer_list<const strovik::testing::Payload*> parts,
               bool damageable = true);

    // Ends the log. A header damage that found no record yet is appended
    // as a lone broken header, so a damaged log is always damaged.
    void finish(const LogDateTime& time);

    std::uint64_t offset() const { return offset_; }         // as if nothing were cut
    std::uint64_t bytesWritten() const { return written_; }  // what reached the stream
    bool failed() const { return !out_; }

private:
    void emit(const std::uint8_t* bytes, std::size_t count);
    bool corruptionPending() const {
        return corruption_ == DamageKind::UnknownTag || corruption_ == DamageKind::BadMarker;
    }

    std::ostream& out_;
    std::uint64_t offset_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t cut_ = UINT64_MAX;
    std::uint64_t corruptFrom_ = 0;
    DamageKind corruption_ = DamageKind::None;
};

}  // namespace strovik::loggen
