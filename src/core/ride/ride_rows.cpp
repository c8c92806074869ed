#include "core/ride/ride_rows.hpp"

#include <cstring>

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
    std::array<std::uint8_t, 8> bytes{};
    static_assert(sizeof entry.faultInfo.faultBytes == 7);
    std::memcpy(bytes.data(), entry.faultInfo.faultBytes.data(), 7);
    bytes[7] = entry.dmcInfo.faultCode;
    std::uint64_t key = 0;
    std::memcpy(&key, bytes.data(), sizeof key);
    auto matches = [&](const FaultsOf& f) { return f.made && f.key == key && f.model == row_->model; };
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
    made.model = row_->model;
    columns::matchingFaults(entry.faultInfo, entry.dmcInfo, row_->model, made.entries);
    return made.entries;
}

std::string faultText(const FaultEntry& entry) {
    std::string text(entry.displayText);
    text += " : ";
    text += entry.description;
    return text;
}

}  // namespace strovik::ride
