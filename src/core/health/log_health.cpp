#include "core/health/log_health.hpp"

#include <algorithm>
#include <cmath>

namespace strovik::health {

void HealthBuilder::begin(std::span<const columns::Column> table) {
    using columns::ColumnId;
    auto find = [&](ColumnId id) { return columns::findColumn(table, id); };
    current_ = find(ColumnId::BatteryCurrent);
    volts_ = find(ColumnId::BatteryVoltage);
    power_ = find(ColumnId::BatteryPower);
    soc_ = find(ColumnId::KorvelMinSoc);
    imbalance_ = find(ColumnId::CellImbalance);
    maxTemp_ = find(ColumnId::BatteryMaxTemperature);
    minTemp_ = find(ColumnId::BatteryMinTemperature);
    odometer_ = find(ColumnId::Odometer);
    batteryNeeds_ = current_ == kNoColumn ? RecordsHeld{0} : table[current_].needs;
    moduleSoc_.clear();
    cells_.clear();
    // In table order: modules in turn, and each module's cells in turn.
    for (std::size_t c = 0; c < table.size(); ++c) {
        if (table[c].family == columns::Family::ModuleSoc) moduleSoc_.push_back(c);
        if (table[c].family == columns::Family::CellVoltage) cells_.push_back(c);
    }
}

double HealthBuilder::numberIn(const ride::RideRow& row, std::size_t column) {
    const std::optional<columns::Number> n = row.number(column);
    return n ? n->value : 0.0;
}

void HealthBuilder::row(const ride::RideRow& row) {
    const std::string_view stamp = row.timestamp();
    if (!anyRow_) {
        anyRow_ = true;
        health_.start.assign(stamp);
        health_.startSeconds = row.seconds();
        if (odometer_ != kNoColumn) {
            if (const std::optional<columns::Number> odometer = row.number(odometer_))
                health_.odometerMiles = odometer->value;
            firstOdometer_ = health_.odometerMiles.value_or(0.0);
        }
    }
    // A row stamped as the one before shares its second; only a new stamp is read.
    if (stamp != stamp_ || !anyRow_) {
        stamp_.assign(stamp);
        second_ = row.seconds().value_or(second_ + 1);
    }
    if (seconds_.row(second_)) close(seconds_.finished());
    take(row);
}

void HealthBuilder::take(const ride::RideRow& row) {
    if (odometer_ != kNoColumn) seconds_.add(kOdometer, numberIn(row, odometer_));
    if (current_ == kNoColumn || (row.recordsHeld() & batteryNeeds_) != batteryNeeds_) return;
    seconds_.add(kCurrent, numberIn(row, current_));
    if (power_ != kNoColumn) seconds_.add(kPower, numberIn(row, power_));
    if (soc_ != kNoColumn) seconds_.add(kSoc, numberIn(row, soc_));
    if (imbalance_ != kNoColumn) seconds_.add(kImbalance, numberIn(row, imbalance_));
    if (maxTemp_ != kNoColumn) seconds_.add(kMaxTemp, numberIn(row, maxTemp_));
    if (minTemp_ != kNoColumn) seconds_.add(kMinTemp, numberIn(row, minTemp_));
    if (health_.kind != HealthKind::Ride) return;
    // A ride's pack volts as its cells add up, to the millivolt: the pack
    // column steps by whole volts (by two on some models), too coarse for
    // a resistance of some twenty milliohms. The dozens of cells are read
    // only when a battery record may have changed them.
    if (!anyBattery_ || (row.recordsChanged() & batteryNeeds_) != 0) {
        anyBattery_ = true;
        if (cells_.empty()) {
            packVolts_ = volts_ == kNoColumn ? 0.0 : numberIn(row, volts_);
        } else {
            packVolts_ = 0.0;
            for (const std::size_t c : cells_) packVolts_ += numberIn(row, c);
        }
    }
    seconds_.add(kPackVolts, packVolts_);
}

void HealthBuilder::close(const ride::SecondMeans::Second& second) {
    const auto& q = second.quantities;
    if (const auto odometer = q[kOdometer].mean()) lastOdometer_ = *odometer;
    const std::optional<double> current = q[kCurrent].mean();
    if (!current) return;
    const double soc = q[kSoc].mean().value_or(0.0);
    const double power = q[kPower].mean().value_or(0.0);
    const double imbalance = q[kImbalance].mean().value_or(0.0);
    ++health_.batterySeconds;
    if (!health_.socStart) health_.socStart = soc;
    health_.socEnd = soc;
    netKWs_ += power;
    chargedKWs_ -= q[kPower].negativeShare();  // by each row's sign, as the ride book splits it
    if (health_.kind == HealthKind::Charge) {
        if (*current > 0.0) {
            chargeAs_ += *current;
            if (const auto hot = q[kMaxTemp].mean())
                health_.maxChargeTempC = std::max(health_.maxChargeTempC.value_or(*hot), *hot);
            if (const auto cold = q[kMinTemp].mean())
                health_.minChargeTempC = std::min(health_.minChargeTempC.value_or(*cold), *cold);
        }
        health_.endImbalanceMv = imbalance;
        return;
    }
    const double discharge = -*current;
    drawnAh_ += discharge / 3600.0;
    if (const auto volts = q[kPackVolts].mean()) fit_.add(discharge, drawnAh_, *volts);
    if (discharge >= kLoadAmps)
        health_.maxImbalanceMv = std::max(health_.maxImbalanceMv.value_or(imbalance), imbalance);
}

void HealthBuilder::lastRow(const ride::RideRow& row) {
    if (moduleSoc_.size() < 2 || (row.recordsHeld() & batteryNeeds_) != batteryNeeds_) return;
    std::vector<double> socs;
    for (const std::size_t c : moduleSoc_) socs.push_back(numberIn(row, c));
    const auto lowest = std::min_element(socs.begin(), socs.end());
    double others = 0.0;
    bool alone = true;
    for (auto it = socs.begin(); it != socs.end(); ++it) {
        if (it == lowest) continue;
        others += *it;
        alone = alone && *it > *lowest;
    }
    if (!alone) return;  // two modules share the lowest: none is weaker
    others /= static_cast<double>(socs.size() - 1);
    health_.weakest = WeakestModule{static_cast<int>(lowest - socs.begin()) + 1, others - *lowest};
}

void HealthBuilder::end(ride::LogEnd how) {
    if (seconds_.finish()) close(seconds_.finished());
    health_.end = how;
    if (!anyRow_) return;
    LogHealth& h = health_;
    h.distanceMiles = lastOdometer_ - firstOdometer_;
    if (h.kind == HealthKind::Charge) {
        if (h.batterySeconds == 0) return;
        h.chargeAh = chargeAs_ / 3600.0;
        h.energyChargedKWh = chargedKWs_ / 3600.0;
        const double rise = *h.socEnd - *h.socStart;
        if (rise >= kLeastSocRise) h.capacityAh = *h.chargeAh * 100.0 / rise;
        h.distanceMiles.reset();
        return;
    }
    h.socStart.reset();
    h.socEnd.reset();
    if (fit_.span() >= kLeastCurrentSpan) {
        if (const std::optional<double> slope = fit_.slopeX()) {
            h.resistanceMohm = -*slope * 1000.0;
            h.sagAt100AVolts = -*slope * 100.0;
        }
    }
    if (h.batterySeconds > 0 && *h.distanceMiles >= 0.1)
        h.efficiencyWhPerMile = netKWs_ / 3600.0 * 1000.0 / *h.distanceMiles;
}

}  // namespace strovik::health
