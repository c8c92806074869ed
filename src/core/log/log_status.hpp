#pragma once
// What reading a log, or one of its records, came to. One type from the
// record decoders up to the conversion run, the ride and the battery
// health: a decoder says only whether its payload was whole; the log
// session adds where the damaged record starts.

#include <cstdint>

namespace strovik {

enum class LogOutcome : std::uint8_t {
    Ok,          // read to a clean end (or as far as the question asked needed)
    CannotOpen,  // cannot be opened, not a plain file, or empty
    Damaged,     // damaged or truncated; what came before it stands
    Stopped,     // the reader was asked to stop (ReadToken); what came before it stands
};

// Returned by every decoder, so kept to two registers (16 bytes).
struct [[nodiscard]] LogStatus {
    // Damaged: the byte offset in the file where the record that could not
    // be read starts (its header), and that record's tag byte; 0 when the
    // header itself is cut or mis-marked.
    std::uint64_t damageOffset = 0;
    LogOutcome outcome = LogOutcome::Ok;
    std::uint8_t damageTag = 0;

    static constexpr LogStatus ok() { return {}; }
    static constexpr LogStatus cannotOpen() { return {.outcome = LogOutcome::CannotOpen}; }
    static constexpr LogStatus damaged() { return {.outcome = LogOutcome::Damaged}; }
    // The same damage, placed at the record starting at `offset` with `tag`.
    constexpr LogStatus at(std::uint64_t offset, std::uint8_t tag) const {
        if (outcome != LogOutcome::Damaged) return *this;
        return {.damageOffset = offset, .outcome = outcome, .damageTag = tag};
    }

    constexpr bool isOk() const { return outcome == LogOutcome::Ok; }
    constexpr bool operator==(LogOutcome other) const { return outcome == other; }
    constexpr bool operator==(const LogStatus&) const = default;
};

static_assert(sizeof(LogStatus) == 16);

}  // namespace strovik
