#include "core/health/usage_history.hpp"

#include <algorithm>

namespace strovik::health {

namespace {
constexpr double kSecondsPerHour = 3600.0;
}  // namespace

void UsageBuilder::begin(std::span<const columns::Column> table) {
    using columns::ColumnId;
    usage_ = {};
    seconds_ = ride::SecondMeans(kCount);
    deep_ = false;
    read_ = false;
    columns_.assign(kCount, kNoColumn);
    const std::pair<Quantity, ColumnId> named[] = {{kPower, ColumnId::BatteryPower},
                                                   {kCurrent, ColumnId::BatteryCurrent},
                                                   {kMaxTemp, ColumnId::BatteryMaxTemperature},
                                                   {kSoc, ColumnId::KorvelMinSoc},
                                                   {kLowCell, ColumnId::LowCellVolts}};
    needs_ = 0;
    for (const auto& [q, id] : named) {
        const std::size_t c = columns::findColumn(table, id);
        columns_[q] = c;
        if (c != kNoColumn) needs_ |= table[c].needs;
    }
}

RecordsHeld UsageBuilder::recordsRead() const { return needs_; }

void UsageBuilder::row(const ride::RideRow& row) {
    second_ = row.seconds().value_or(second_);
    if (seconds_.row(second_)) close(seconds_.finished());
    // A value of a battery record not yet come is a zero, not a reading.
    if (needs_ == 0 || (row.recordsHeld() & needs_) != needs_) return;
    // The values change only with a battery record: rows in between repeat
    // them, and are not read again.
    if (!read_ || (row.recordsChanged() & needs_) != 0) {
        read_ = true;
        for (std::size_t q = 0; q < kCount; ++q) {
            const std::optional<columns::Number> n = columns_[q] == kNoColumn ? std::nullopt : row.number(columns_[q]);
            last_[q] = n ? std::optional<double>(n->value) : std::nullopt;
        }
    }
    for (std::size_t q = 0; q < kCount; ++q)
        if (last_[q]) seconds_.add(q, *last_[q]);
}

void UsageBuilder::close(const ride::SecondMeans::Second& second) {
    const auto& q = second.quantities;
    usage_.kWhOut += q[kPower].positiveShare() / kSecondsPerHour;
    usage_.kWhIn -= q[kPower].negativeShare() / kSecondsPerHour;
    // The current is positive while charging.
    usage_.ahIn += q[kCurrent].positiveShare() / kSecondsPerHour;
    usage_.ahOut -= q[kCurrent].negativeShare() / kSecondsPerHour;
    if (const auto hot = q[kMaxTemp].mean()) {
        if (*hot > kWarmC) ++usage_.secondsAbove45;
        if (*hot > kHotC) ++usage_.secondsAbove55;
    }
    const std::optional<double> soc = q[kSoc].mean();
    const std::optional<double> cell = q[kLowCell].mean();
    if (soc) usage_.lowestSoc = std::min(usage_.lowestSoc.value_or(*soc), *soc);
    if (cell) usage_.lowestCellVolts = std::min(usage_.lowestCellVolts.value_or(*cell), *cell);
    if (!soc && !cell) return;  // no battery reading: an episode neither starts nor ends
    const bool deep = (soc && *soc <= kDeepSocPercent) || (cell && *cell < kDeepCellVolts);
    if (deep && !deep_) ++usage_.deepDischarges;
    deep_ = deep;
}

void UsageBuilder::end(LogOutcome) {
    if (seconds_.finish()) close(seconds_.finished());
}

}  // namespace strovik::health
