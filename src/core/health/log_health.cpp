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
        second_.stamp.assign(stamp);
    } else if (stamp != second_.stamp) {
        close();
        second_ = {};
        second_.stamp.assign(stamp);
    }
    take(cells);
}

void HealthBuilder::take(const ride::RowCells& cells) {
    Second& s = second_;
    ++s.rows;
    if (odometer_ != kNoColumn) s.odometer += numberIn(cells, odometer_);
    // A pack at 0 V is a battery record not yet arrived, not a measurement.
    if (volts_ == kNoColumn || current_ == kNoColumn) return;
    const double volts = numberIn(cells, volts_);
    if (!(volts > 0.0)) return;
    ++s.batteryRows;
    s.volts += volts;
    // A ride's pack volts as its cells add up, to the millivolt: the pack
    // column steps by whole volts (by two on some models), too coarse for
    // a resistance of some twenty milliohms. Taken from the second's first
    // row with battery data: the battery record comes about once a second,
    // so its rows share it, and its dozens of cells are read once.
    if (health_.kind == HealthKind::Ride && !cells_.empty() && s.batteryRows == 1) {
        s.cellVolts = 0.0;
        for (const std::size_t c : cells_) s.cellVolts += numberIn(cells, c);
        s.cellCurrent = numberIn(cells, current_);
    }
    s.current += numberIn(cells, current_);
    if (power_ != kNoColumn) s.power += numberIn(cells, power_);
    if (soc_ != kNoColumn) s.soc += numberIn(cells, soc_);
    if (imbalance_ != kNoColumn) s.imbalance += numberIn(cells, imbalance_);
    if (maxTemp_ != kNoColumn) s.maxTemp = std::max(s.maxTemp, numberIn(cells, maxTemp_));
    if (minTemp_ != kNoColumn) s.minTemp = std::min(s.minTemp, numberIn(cells, minTemp_));
}

void HealthBuilder::close() {
    const Second& s = second_;
    if (s.rows == 0) return;
    lastOdometer_ = s.odometer / s.rows;
    if (s.batteryRows == 0) return;
    const double n = s.batteryRows;
    const double current = s.current / n;
    const double soc = s.soc / n;
    const double power = s.power / n;
    ++health_.batterySeconds;
    if (!health_.socStart) health_.socStart = soc;
    health_.socEnd = soc;
    netKWs_ += power;
    if (power < 0.0) chargedKWs_ -= power;
    if (health_.kind == HealthKind::Charge) {
        if (current > 0.0) {
            chargeAs_ += current;
            health_.maxChargeTempC = std::max(health_.maxChargeTempC.value_or(s.maxTemp), s.maxTemp);
            health_.minChargeTempC = std::min(health_.minChargeTempC.value_or(s.minTemp), s.minTemp);
        }
        health_.endImbalanceMv = s.imbalance / n;
    } else {
        const double discharge = -current;
        drawnAh_ += discharge / 3600.0;
        // The pair of one moment: the cells' sum with the current of the same row.
        if (cells_.empty())
            fit_.add(discharge, drawnAh_, s.volts / n);
        else
            fit_.add(-s.cellCurrent, drawnAh_, s.cellVolts);
        if (discharge >= kLoadAmps)
            health_.maxImbalanceMv = std::max(health_.maxImbalanceMv.value_or(s.imbalance / n), s.imbalance / n);
    }
}

void HealthBuilder::lastRow(const ride::RowCells& cells) {
    if (moduleSoc_.size() < 2 || volts_ == kNoColumn || !(numberIn(cells, volts_) > 0.0)) return;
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
    close();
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
