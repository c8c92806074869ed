/*
 * Turns the rows of one log into usage totals. begin() finds the columns and sets up the run,
 * row() feeds the battery values of each row into per-second means, and close() books a second
 * once it is finished. Faults take a path of their own, straight from the row, so they need no
 * battery reading. The totals are complete only after end(), which closes the last second and
 * writes the mean limit and the fault list.
 */
#include "core/health/usage_history.hpp"

#include <algorithm>

namespace strovik::health {

namespace {
constexpr double kSecondsPerHour = 3600.0;
}  // namespace

// "BMS" counts anywhere in the text, the other two only at its start: "Battery Fault" in the
// middle of a description is not enough by itself.
bool isBatteryFault(const FaultEntry& entry) {
    const std::string_view d = entry.description;
    return d.starts_with("Battery Fault") || d.find("BMS") != std::string_view::npos || d.starts_with("Charge (SOC)");
}

void UsageBuilder::begin(std::span<const columns::Column> table) {
    using columns::ColumnId;
    usage_ = {};
    seconds_ = ride::SecondMeans(kCount);
    deep_ = false;
    anyDeep_ = false;
    read_ = false;
    limitSum_ = 0.0;
    faults_.clear();
    columns_.assign(kCount, kNoColumn);
    const std::pair<Quantity, ColumnId> named[] = {{kPower, ColumnId::BatteryPower},
                                                   {kCurrent, ColumnId::BatteryCurrent},
                                                   {kMaxTemp, ColumnId::BatteryMaxTemperature},
                                                   {kSoc, ColumnId::KorvelMinSoc},
                                                   {kLowCell, ColumnId::LowCellVolts},
                                                   {kMinTemp, ColumnId::BatteryMinTemperature},
                                                   {kLimit, ColumnId::MaxDischargeCurrent}};
    needs_ = 0;
    for (const auto& [q, id] : named) {
        const std::size_t c = columns::findColumn(table, id);
        columns_[q] = c;
        if (c != kNoColumn) needs_ |= table[c].needs;
    }
    insulation_ = columns::findColumn(table, ColumnId::InsulationResistance);
}

// Depends on begin() having set needs_. The fault record is asked for even when no battery column
// was found, since takeFaults() works without one.
RecordsHeld UsageBuilder::recordsRead() const { return needs_ | held::kFault; }

void UsageBuilder::row(const ride::RideRow& row) {
    second_ = row.seconds().value_or(second_);
    // Comes before the return below, so that faults count even while no battery record has come.
    takeFaults(row);
    if (seconds_.row(second_)) close(seconds_.finished());
    // A value of a battery record not yet come is a zero, not a reading.
    if (needs_ == 0 || (row.recordsHeld() & needs_) != needs_) return;
    // The values change only with a battery record: rows in between repeat
    // them, and are not read again.
    if (!read_ || (row.recordsChanged() & needs_) != 0) {
        read_ = true;
        for (std::size_t q = 0; q < kCount; ++q) {
            const std::optional<columns::Number> n = columns_[q] == kNoColumn ? std::nullopt : row.number(columns_[q]);
            // A column without a value empties its entry, so an older reading is not carried on.
            last_[q] = n ? std::optional<double>(n->value) : std::nullopt;
        }
        // Only model 0's battery measures it: the others' records hold none.
        if (insulation_ != kNoColumn && row.model() == 0)
            if (const std::optional<columns::Number> kohm = row.number(insulation_))
                usage_.lowestInsulationKohm = std::min(usage_.lowestInsulationKohm.value_or(kohm->value), kohm->value);
    }
    // Rows that repeat the record add its values again: that gives a reading its weight in the
    // second.
    for (std::size_t q = 0; q < kCount; ++q)
        if (last_[q]) seconds_.add(q, *last_[q]);
}

void UsageBuilder::takeFaults(const ride::RideRow& row) {
    for (const FaultEntry* entry : row.faults()) {
        if (!isBatteryFault(*entry)) continue;
        // Entries are matched by address, not by text, and end() reads through the pointer, so
        // they must stay valid until then.
        auto it = std::find_if(faults_.begin(), faults_.end(), [&](const FaultSeen& f) { return f.entry == entry; });
        if (it == faults_.end()) {
            faults_.push_back({entry, 1, second_});
        } else {
            // After a sighting at second 100, one at 110 is the same episode and one at 111 a new
            // one. Each sighting moves the mark, so a fault that stays in view is one episode
            // however long.
            if (second_ - it->lastSecond > kFaultGapSeconds) ++it->episodes;
            it->lastSecond = second_;
        }
    }
}

void UsageBuilder::close(const ride::SecondMeans::Second& second) {
    const auto& q = second.quantities;
    // One second at 36 kW adds 36 / 3600 = 0.01 kWh. The negative share is subtracted, so both
    // totals grow upward.
    usage_.kWhOut += q[kPower].positiveShare() / kSecondsPerHour;
    usage_.kWhIn -= q[kPower].negativeShare() / kSecondsPerHour;
    // The current is positive while charging.
    usage_.ahIn += q[kCurrent].positiveShare() / kSecondsPerHour;
    usage_.ahOut -= q[kCurrent].negativeShare() / kSecondsPerHour;
    const std::optional<double> hot = q[kMaxTemp].mean();
    const std::optional<double> cold = q[kMinTemp].mean();
    if (hot) {
        if (*hot > kWarmC) ++usage_.secondsAbove45;
        if (*hot > kHotC) ++usage_.secondsAbove55;
    }
    const std::optional<double> current = q[kCurrent].mean();
    if (charge_ && current && *current > 0.0) {
        if (cold && *cold < kFrostC) ++usage_.coldChargingSeconds;
        if (hot && *hot > kWarmC) ++usage_.hotChargingSeconds;
    }
    const std::optional<double> soc = q[kSoc].mean();
    const std::optional<double> cell = q[kLowCell].mean();
    if (soc) {
        usage_.lowestSoc = std::min(usage_.lowestSoc.value_or(*soc), *soc);
        if (!usage_.firstSoc) usage_.firstSoc = soc;
        usage_.lastSoc = soc;
    }
    if (cell) usage_.lowestCellVolts = std::min(usage_.lowestCellVolts.value_or(*cell), *cell);
    if (!charge_ && soc && hot && cold && *soc >= kLimitLeastSocPercent && *cold >= kLimitLeastC && *hot <= kLimitMostC)
        if (const std::optional<double> limit = q[kLimit].mean()) {
            limitSum_ += *limit;
            ++usage_.limitSeconds;
        }
    if (!soc && !cell) return;  // no battery reading: an episode neither starts nor ends
    const bool deep = (soc && *soc <= kDeepSocPercent) || (cell && *cell < kDeepCellVolts);
    if (!anyDeep_) usage_.deepAtStart = deep;
    anyDeep_ = true;
    if (deep && !deep_) {
        ++usage_.deepDischarges;
        deep_ = true;
        deepLowestSoc_ = soc.value_or(kDeepSocPercent);
    } else if (deep_ && soc) {
        deepLowestSoc_ = std::min(deepLowestSoc_, *soc);
        // With a lowest of 3 % the episode ends at 13 %. A cell still under its limit keeps it
        // open whatever the state of charge.
        if (!deep && *soc >= deepLowestSoc_ + kDeepEndsRise) deep_ = false;
    }
}

void UsageBuilder::end(LogOutcome) {
    // Comes first, because the last second can still open or end an episode, or add to the limit's
    // sum.
    if (seconds_.finish()) close(seconds_.finished());
    usage_.deepAtEnd = deep_;
    // Stays empty without a comparable second, which also avoids dividing by zero.
    if (usage_.limitSeconds > 0) usage_.currentLimitA = limitSum_ / static_cast<double>(usage_.limitSeconds);
    for (const FaultSeen& f : faults_)
        usage_.batteryFaults.push_back({ride::FaultName::of(*f.entry).text(), f.episodes});
}

}  // namespace strovik::health
