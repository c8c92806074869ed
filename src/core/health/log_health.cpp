#include "core/health/log_health.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/format/fixed_text.hpp"

namespace strovik::health {

namespace {

// An odometer no bike can show, as a person reads it.
std::string odometerText(double miles) {
    if (std::isnan(miles)) return "not a number";
    if (std::isinf(miles)) return miles > 0.0 ? "infinite" : "minus infinity";
    if (miles < 0.0) return "below 0";
    return "above " + fixedText(kMostOdometerMiles, 0) + " miles";
}

}  // namespace

void LogHealth::addNote(std::string_view why, bool outOfBounds) {
    implausible = implausible || outOfBounds;
    if (note.find(why) != std::string::npos) return;
    if (!note.empty()) note += "; ";
    note += why;
}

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
    tripMiles_ = find(ColumnId::TripMiles);
    batteryNeeds_ = current_ == kNoColumn ? RecordsHeld{0} : table[current_].needs;
    usage_.begin(table);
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
        health_.model = row.model();
    }
    if (odometer_ != kNoColumn) {
        if (const std::optional<columns::Number> odometer = row.number(odometer_)) checkOdometer(odometer->value);
        // Where "Trip Miles" starts, so that a log whose first records
        // hold 0 does not take the whole odometer for its distance.
        if (!health_.odometerMiles && row.tripStartOdometer() > 0.0f)
            health_.odometerMiles = static_cast<double>(row.tripStartOdometer());
    }
    // A row stamped as the one before shares its second; only a new stamp is read.
    if (stamp != stamp_ || !anyRow_) {
        stamp_.assign(stamp);
        second_ = row.seconds().value_or(second_ + 1);
    }
    if (seconds_.row(second_)) close(seconds_.finished());
    take(row);
    usage_.row(row);
}

void HealthBuilder::checkOdometer(double miles) {
    if (badOdometer_ || (std::isfinite(miles) && miles >= 0.0 && miles <= kMostOdometerMiles)) return;
    badOdometer_ = miles;
}

void HealthBuilder::take(const ride::RideRow& row) {
    if (current_ == kNoColumn || (row.recordsHeld() & batteryNeeds_) != batteryNeeds_) return;
    ++batteryRows_;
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
    const std::optional<double> current = q[kCurrent].mean();
    if (!current) return;
    const double soc = q[kSoc].mean().value_or(0.0);
    const double power = q[kPower].mean().value_or(0.0);
    const double imbalance = q[kImbalance].mean().value_or(0.0);
    ++health_.batterySeconds;
    if (!health_.socStart) health_.socStart = soc;
    health_.socEnd = soc;
    highestSoc_ = std::max(highestSoc_.value_or(soc), soc);
    if (*current < 0.0) dischargeAs_ -= *current;
    if (*current > 0.0) chargeAs_ += *current;
    netKWs_ += power;
    chargedKWs_ -= q[kPower].negativeShare();  // by each row's sign, as the ride book splits it
    if (health_.kind == HealthKind::Charge) {
        if (*current > 0.0) {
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
    // The ride book's distance: the last row's "Trip Miles".
    if (tripMiles_ != kNoColumn)
        if (const std::optional<columns::Number> trip = row.number(tripMiles_); trip && trip->value > 0.0)
            health_.distanceMiles = trip->value;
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

void HealthBuilder::end(LogOutcome how) {
    if (seconds_.finish()) close(seconds_.finished());
    usage_.end(how);
    health_.usage = usage_.result();
    health_.end = how;
    if (!anyRow_) return;
    LogHealth& h = health_;
    if (badOdometer_) {
        h.addNote("an odometer reading is " + odometerText(*badOdometer_) + ": no odometer or distance", true);
        h.odometerMiles.reset();
        h.distanceMiles.reset();
    }
    if (highestSoc_ && *highestSoc_ > 100.0) {
        h.addNote("a state of charge above 100 %: no charge or capacity figures", true);
        h.socStart.reset();
        h.socEnd.reset();
        h.maxImbalanceMv.reset();
        h.endImbalanceMv.reset();
        h.maxChargeTempC.reset();
        h.minChargeTempC.reset();
        return;
    }
    // Battery rows all in one second: nothing can be counted over time.
    if (h.batterySeconds == 1 && batteryRows_ > 1) {
        h.addNote("the log's clock never advances: no figure over time", true);
        h.maxChargeTempC.reset();
        h.minChargeTempC.reset();
        h.distanceMiles.reset();
        if (h.kind == HealthKind::Ride) {
            h.socStart.reset();
            h.socEnd.reset();
        }
        return;
    }
    if (h.kind == HealthKind::Charge)
        endCharge();
    else
        endRide();
}

// A rise of the state of charge that no rounding of its whole percents makes.
constexpr double kLeastReversedRise = 2.0;

void HealthBuilder::endCharge() {
    LogHealth& h = health_;
    h.distanceMiles.reset();
    if (h.batterySeconds == 0) return;
    const double rise = *h.socEnd - *h.socStart;
    // A pack that counts discharge as positive: the state of charge rose
    // while its current says more went out than came in. Read the other
    // way round its figures would be guesses about which way it counts.
    if (rise >= kLeastReversedRise && dischargeAs_ > chargeAs_) {
        h.addNote(
            "the battery current runs against the state of charge (discharge counted positive?): no charge "
            "figures",
            true);
        h.maxChargeTempC.reset();
        h.minChargeTempC.reset();
        return;
    }
    h.chargeAh = chargeAs_ / 3600.0;
    h.energyChargedKWh = chargedKWs_ / 3600.0;
    if (rise < kLeastSocRise) return;
    if (!(chargeAs_ > 0.0)) {
        h.addNote("the state of charge rose " + fixedText(rise, 0) + " points with no charging current: no capacity",
                  true);
        return;
    }
    h.capacityAh = *h.chargeAh * 100.0 / rise;
}

void HealthBuilder::endRide() {
    LogHealth& h = health_;
    h.socStart.reset();
    h.socEnd.reset();
    const double netAs = dischargeAs_ - chargeAs_;
    if (h.batterySeconds > 0 && netAs < 0.0 && h.distanceMiles) {
        h.addNote(
            "the battery took in more charge than it gave over a ride (discharge counted positive?): no "
            "resistance, sag or efficiency",
            true);
        h.maxImbalanceMv.reset();
        return;
    }
    if (fit_.span() >= kLeastCurrentSpan) {
        if (const std::optional<double> slope = fit_.slopeX()) {
            if (*slope < 0.0) {
                h.resistanceMohm = -*slope * 1000.0;
                h.sagAt100AVolts = -*slope * 100.0;
            } else {
                h.addNote("the volts rose with the discharge current: no resistance or sag", true);
            }
        }
    }
    if (h.batterySeconds > 0 && h.distanceMiles && *h.distanceMiles >= 0.1) {
        if (netKWs_ > 0.0)
            h.efficiencyWhPerMile = netKWs_ / 3600.0 * 1000.0 / *h.distanceMiles;
        else
            h.addNote("more energy came back than was used: no efficiency", false);
    }
}

}  // namespace strovik::health
