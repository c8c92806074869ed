#include "core/health/log_health.hpp"

#include <algorithm>
#include <cmath>

#include "core/ride/cell_values.hpp"

namespace strovik::health {

namespace {

double numberIn(const ride::RowCells& cells, std::size_t column) {
    return ride::cellNumber(cells.cell(column)).value_or(0.0);
}

}  // namespace

std::vector<std::size_t> HealthBuilder::begin(std::span<const ride::ColumnInfo> columns) {
    timestamp_ = ride::findColumn(columns, "Timestamp");
    current_ = ride::findColumn(columns, "Battery Current (A)");
    volts_ = ride::findColumn(columns, "Battery Voltage (V)");
    power_ = ride::findColumn(columns, "Battery Power (kW)");
    soc_ = ride::findColumn(columns, "Korvel Min SOC(%)");
    imbalance_ = ride::findColumn(columns, "Cell Imbalance (mV)");
    maxTemp_ = ride::findColumn(columns, "Battery Max. Temperature (C)");
    minTemp_ = ride::findColumn(columns, "Battery Min. Temperature (C)");
    odometer_ = ride::findColumn(columns, " Odometer (miles)");
    battery_ = current_ == kNoColumn ? ride::ColumnInfo{} : columns[current_];
    moduleSoc_.clear();
    for (int m = 1;; ++m) {
        const std::size_t c = ride::findColumn(columns, "Module " + std::to_string(m) + " SOC(%)");
        if (c == kNoColumn) break;
        moduleSoc_.push_back(c);
        for (int cell = 1;; ++cell) {
            const std::size_t v = ride::findColumn(
                columns, "Module " + std::to_string(m) + " Cell " + std::to_string(cell) + " Voltage (V)");
            if (v == kNoColumn) break;
            cells_.push_back(v);
        }
    }
    std::vector<std::size_t> wanted = {timestamp_, current_, volts_,   power_,   soc_,
                                       imbalance_, maxTemp_, minTemp_, odometer_};
    wanted.insert(wanted.end(), moduleSoc_.begin(), moduleSoc_.end());
    wanted.insert(wanted.end(), cells_.begin(), cells_.end());
    std::erase(wanted, kNoColumn);
    std::sort(wanted.begin(), wanted.end());
    return wanted;
}

void HealthBuilder::row(const ride::RowCells& cells) {
    const std::string_view stamp = timestamp_ == kNoColumn ? std::string_view() : cells.cell(timestamp_);
    if (!anyRow_) {
        anyRow_ = true;
        health_.start.assign(stamp);
        health_.startSeconds = ride::timestampSeconds(stamp);
        if (odometer_ != kNoColumn) {
            health_.odometerMiles = ride::cellNumber(cells.cell(odometer_));
            firstOdometer_ = health_.odometerMiles.value_or(0.0);
        }
    }
    // A row stamped as the one before shares its second; only a new stamp is read.
    if (stamp != stamp_ || !anyRow_) {
        stamp_.assign(stamp);
        second_ = ride::timestampSeconds(stamp).value_or(second_ + 1);
    }
    if (seconds_.row(second_)) close(seconds_.finished());
    take(cells);
}

void HealthBuilder::take(const ride::RowCells& cells) {
    if (odometer_ != kNoColumn) seconds_.add(kOdometer, numberIn(cells, odometer_));
    if (current_ == kNoColumn || !cells.holds(battery_)) return;
    seconds_.add(kCurrent, numberIn(cells, current_));
    if (power_ != kNoColumn) seconds_.add(kPower, numberIn(cells, power_));
    if (soc_ != kNoColumn) seconds_.add(kSoc, numberIn(cells, soc_));
    if (imbalance_ != kNoColumn) seconds_.add(kImbalance, numberIn(cells, imbalance_));
    if (maxTemp_ != kNoColumn) seconds_.add(kMaxTemp, numberIn(cells, maxTemp_));
    if (minTemp_ != kNoColumn) seconds_.add(kMinTemp, numberIn(cells, minTemp_));
    if (health_.kind != HealthKind::Ride) return;
    // A ride's pack volts as its cells add up, to the millivolt: the pack
    // column steps by whole volts (by two on some models), too coarse for
    // a resistance of some twenty milliohms. The dozens of cells are read
    // only when a battery record may have changed them.
    if (!anyBattery_ || (cells.recordsChanged() & battery_.needs) != 0) {
        anyBattery_ = true;
        if (cells_.empty()) {
            packVolts_ = volts_ == kNoColumn ? 0.0 : numberIn(cells, volts_);
        } else {
            packVolts_ = 0.0;
            for (const std::size_t c : cells_) packVolts_ += numberIn(cells, c);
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
    if (power < 0.0) chargedKWs_ -= power;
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

void HealthBuilder::lastRow(const ride::RowCells& cells) {
    if (moduleSoc_.size() < 2 || !cells.holds(battery_)) return;
    std::vector<double> socs;
    for (const std::size_t c : moduleSoc_) socs.push_back(numberIn(cells, c));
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
