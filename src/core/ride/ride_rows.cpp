#include "core/ride/ride_rows.hpp"

#include <cstring>

namespace strovik::ride {

namespace {

// "YYYY-MM-DD hh:mm:" before the seconds field.
constexpr std::size_t kSecondsField = 17;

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
    if (stampKnown_ && std::memcmp(stamp, stamp_.data(), kTimestampSize) == 0) return seconds_;
    // Mostly only the seconds moved since the stamp before: its minute was
    // read then, and only a seconds field out of range reads as nothing.
    const std::optional<int> field = secondsField(stamp);
    if (stampKnown_ && seconds_ && field && std::memcmp(stamp, stamp_.data(), kSecondsField) == 0)
        seconds_ = *seconds_ - *secondsField(stamp_.data()) + *field;
    else
        seconds_ = columns::timestampSeconds(timestamp());
    std::memcpy(stamp_.data(), stamp, kTimestampSize);
    stampKnown_ = true;
    return seconds_;
}

std::span<const FaultEntry* const> RideRow::faults() const {
    const LogEntry& entry = row_->entry;
    if (!faultsMade_ || entry.faultInfo.faultBytes != fault_.faultBytes || entry.dmcInfo.faultCode != faultCode_ ||
        row_->model != faultModel_) {
        faultsMade_ = true;
        fault_.faultBytes = entry.faultInfo.faultBytes;
        faultCode_ = entry.dmcInfo.faultCode;
        faultModel_ = row_->model;
        columns::matchingFaults(entry.faultInfo, entry.dmcInfo, row_->model, faults_);
    }
    return faults_;
}

std::string faultText(const FaultEntry& entry) {
    std::string text(entry.displayText);
    text += " : ";
    text += entry.description;
    return text;
}

}  // namespace strovik::ride
