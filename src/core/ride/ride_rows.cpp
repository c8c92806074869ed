#include "core/ride/ride_rows.hpp"

#include <cstring>

#include "core/columns/fault_texts.hpp"
#include "core/columns/time_stamp.hpp"

namespace strovik::ride {

namespace {

// "YYYY-MM-DD hh:mm:" before the seconds field.
constexpr std::size_t kSecondsField = 17;

template <typename Word>
Word wordAt(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether two stamps agree up to the seconds field, and in all: compared a
// word at a time at every row (memcmp was called for it).
bool sameMinute(const char* a, const char* b) {
    return wordAt<std::uint64_t>(a) == wordAt<std::uint64_t>(b) &&
           wordAt<std::uint64_t>(a + 8) == wordAt<std::uint64_t>(b + 8) && a[16] == b[16];
}
bool sameStamp(const char* a, const char* b) {
    return sameMinute(a, b) && wordAt<std::uint16_t>(a + kSecondsField) == wordAt<std::uint16_t>(b + kSecondsField);
}

// The seconds field's value, if it is one a readable time stamp has.
std::optional<int> secondsField(const char* stamp) {
    const char tens = stamp[kSecondsField];
    const char units = stamp[kSecondsField + 1];
    if (tens < '0' || tens > '5' || units < '0' || units > '9') return std::nullopt;
    return (tens - '0') * 10 + (units - '0');
}

}  // namespace

std::optional<std::int64_t> RideRow::seconds() const {
    const char* stamp = row_->entry.timestamp.data();
    if (stampKnown_ && sameStamp(stamp, stamp_.data())) return seconds_;
    // Mostly only the seconds moved since the stamp before: its minute was
    // read then, and only a seconds field out of range reads as nothing.
    const std::optional<int> field = secondsField(stamp);
    if (stampKnown_ && seconds_ && field && sameMinute(stamp, stamp_.data()))
        seconds_ = *seconds_ - *secondsField(stamp_.data()) + *field;
    else
        seconds_ = columns::timestampSeconds(timestamp());
    std::memcpy(stamp_.data(), stamp, kTimestampSize);
    stampKnown_ = true;
    return seconds_;
}

std::span<const FaultEntry* const> RideRow::faults() const {
    const LogEntry& entry = row_->entry;
    // The seven fault bytes in one word, loaded from the row itself: put
    // together in bytes on the stack first, the word stalled every row.
    static_assert(sizeof entry.faultInfo.faultBytes == 7);
    const std::uint8_t* fault = entry.faultInfo.faultBytes.data();
    std::uint32_t low = 0;   // bytes 0 to 3
    std::uint32_t high = 0;  // bytes 3 to 6
    std::memcpy(&low, fault, sizeof low);
    std::memcpy(&high, fault + 3, sizeof high);
    const std::uint64_t key = low | std::uint64_t{high} << 32;
    const std::uint8_t code = entry.dmcInfo.faultCode;
    auto matches = [&](const FaultsOf& f) {
        return f.made && f.key == key && f.code == code && f.model == row_->model;
    };
    if (matches(faults_[newestFaults_])) return faults_[newestFaults_].entries;
    for (std::size_t i = 0; i < kFaultStates; ++i)
        if (matches(faults_[i])) {
            newestFaults_ = i;
            return faults_[i].entries;
        }
    // A state not kept: made in the kept places in turn.
    newestFaults_ = (newestFaults_ + 1) % kFaultStates;
    FaultsOf& made = faults_[newestFaults_];
    made.made = true;
    made.key = key;
    made.code = code;
    made.model = row_->model;
    columns::matchingFaults(entry.faultInfo, entry.dmcInfo, row_->model, made.entries);
    return made.entries;
}

std::string FaultName::text() const {
    std::string text(display);
    text += " : ";
    text += description;
    return text;
}

}  // namespace strovik::ride
