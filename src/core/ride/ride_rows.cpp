#include "core/ride/ride_rows.hpp"

namespace strovik::ride {

std::optional<std::int64_t> RideRow::seconds() const {
    const std::string_view stamp = timestamp();
    if (stamp_.empty() || stamp != stamp_) {
        stamp_.assign(stamp);
        seconds_ = columns::timestampSeconds(stamp);
    }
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
