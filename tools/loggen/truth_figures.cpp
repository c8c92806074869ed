/*
 * Gathers the figures a log should yield while it is being simulated, then prints them as one JSON
 * object. Energy, charge and movement are summed per time step from the simulated state, and
 * secondDone closes each second after its steps. Temperatures, cell volts and state of charge are
 * instead taken when a record is made, rounded to whole units. A battery reading waits in unshown_
 * until the next dmc call passes it to shown, so its figures change only there. truthJson then
 * writes figures of the other kind of log, and those never measured, as null.
 */
#include "truth_figures.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstdio>

namespace strovik::loggen {

namespace {

constexpr double kSecondsPerHour = 3600.0;

template <class T>
void keepMax(std::optional<T>& best, T v) {
    if (!best || v > *best) best = v;
}
template <class T>
void keepMin(std::optional<T>& best, T v) {
    if (!best || v < *best) best = v;
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
int whole(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

std::optional<double> TruthFigures::averageSpeedMph() const {
    // A log without movement has no average rather than a division by zero.
    if (movingSeconds <= 0.0) return std::nullopt;
    return movingMiles * kSecondsPerHour / movingSeconds;
}

std::optional<double> TruthFigures::efficiencyWhPerMile() const {
    // As the log's reader rounds the distance it divides by.
    const double miles = std::round(distanceMiles * 100.0) / 100.0;
    // Tested after the rounding: 0.096 miles becomes 0.10 and passes, 0.094 becomes 0.09 and gives
    // no figure.
    if (miles < 0.1) return std::nullopt;
    // Net of what flowed back: 1.2 kWh used and 0.2 kWh taken over 10 miles is 100 Wh per mile.
    return (energyUsedKwh - energyTakenKwh) * 1000.0 / miles;
}

std::optional<double> TruthFigures::capacityAh() const {
    // The 20 point minimum also keeps out a zero or falling state of charge, which would break the
    // division below.
    if (!socStart || !socEnd || *socEnd - *socStart < 20) return std::nullopt;
    // Scales the charge taken to a full pack: 30 Ah from 40 to 90 percent gives 30 * 100 / 50 = 60
    // Ah.
    return chargeAh * 100.0 / (*socEnd - *socStart);
}

// The kind must be set before the first reading, since shown counts cold and hot charging only for
// a charge.
TruthRecorder::TruthRecorder(RideKind kind, int model) {
    figures_.kind = kind;
    figures_.model = model;
}

// Pack current is positive while charging, and dt is in seconds, so the products are kilowatt
// seconds and ampere seconds until divided by 3600.
void TruthRecorder::step(const VehicleSim& sim, double dt) {
    const PackState& pack = sim.pack();
    // Positive while the battery gives power, as the log's power column.
    const double kws = -pack.packAmps * pack.packVolts / 1000.0 * dt;
    // The energy as it flowed, step by step: a second that both gives and
    // takes in power gave and took in both.
    if (kws > 0.0) figures_.energyUsedKwh += kws / kSecondsPerHour;
    if (kws < 0.0) figures_.energyTakenKwh -= kws / kSecondsPerHour;
    // Summed with its sign, so that giving and taking within one second cancel before secondDone
    // looks at it; the discharge below is counted per step instead.
    secondAmps_ += pack.packAmps * dt;
    if (pack.packAmps < 0.0) figures_.dischargeAh -= pack.packAmps * dt / kSecondsPerHour;
    const double mph = sim.motor().speedMph;
    if (mph > 0.0) {
        figures_.movingSeconds += dt;
        figures_.movingMiles += mph * dt / kSecondsPerHour;
    }
}

void TruthRecorder::secondDone() {
    // As the figures are defined: each second at its mean power and current.
    ++figures_.seconds;
    // Half a second at +10 A and half at -4 A leave 3 ampere seconds, so the second counts as
    // charging, though step has already added 2 ampere seconds to the discharge. A second with a
    // net of zero or less adds nothing here.
    if (secondAmps_ > 0.0) {
        figures_.chargeAh += secondAmps_ / kSecondsPerHour;
        ++figures_.chargeSeconds;
    }
    secondAmps_ = 0.0;
}

// Taking the waiting reading also empties unshown_, so that one battery record is counted once
// however many of these calls follow.
void TruthRecorder::dmc(const VehicleSim& sim) {
    // A battery record reaches the rows at the next drive-controller record:
    // the last one of a log that no row follows is in no row.
    if (unshown_) shown(*std::exchange(unshown_, std::nullopt));
    const MotorState& m = sim.motor();
    // Both ends of the distance are floats, so it carries their rounding: between 1024 and 2048
    // miles they step by about 0.00012 miles.
    const auto odometer = static_cast<float>(m.odometerMiles);
    // The trip starts at the first odometer reading above zero; a zero would make the whole
    // odometer count as distance.
    if (!tripStart_ && odometer > 0.0f) tripStart_ = odometer;
    if (tripStart_) figures_.distanceMiles = static_cast<double>(odometer) - static_cast<double>(*tripStart_);
    figures_.topSpeedMph = std::max(figures_.topSpeedMph, std::round(m.speedMph * 10.0) / 10.0);
    keepMax(figures_.maxMotorTempC, whole(m.motorTempC));
    keepMax(figures_.maxControllerTempC, whole(m.controllerTempC));
}

void TruthRecorder::bms(const VehicleSim& sim, bool voltsInTwos) {
    const PackState& pack = sim.pack();
    const PackLayout& l = sim.layout();
    BatteryReading r;
    r.soc = whole(sim.minSoc() * 100.0);
    double high = 0.0, low = 1e9, hot = -1e9, cold = 1e9;
    for (int c = 0; c < l.modules * l.cellsPerModule; ++c) {
        high = std::max(high, pack.cellVolts[static_cast<std::size_t>(c)]);
        low = std::min(low, pack.cellVolts[static_cast<std::size_t>(c)]);
    }
    for (int m = 0; m < l.modules; ++m) {
        hot = std::max(hot, pack.moduleTempC[static_cast<std::size_t>(m)]);
        cold = std::min(cold, pack.moduleTempC[static_cast<std::size_t>(m)]);
    }
    r.highMv = whole(high * 1000.0);
    r.lowMv = whole(low * 1000.0);
    // The offset changes how halves below zero round: -2.5 becomes 37.5, then 38, then -2, where
    // rounding it directly would give -3.
    r.hotC = whole(hot + 40.0) - 40;
    r.coldC = whole(cold + 40.0) - 40;
    r.amps = whole(pack.packAmps);
    // Other models leave this empty, and shown then skips it.
    if (sim.model() == 0) r.insulationKohm = whole(pack.insulationKohm);
    // The power a row shows: whole amperes times the volts the record holds.
    const double volts = voltsInTwos ? 2.0 * whole(pack.packVolts / 2.0) : whole(pack.packVolts);
    // Negative while charging. At 50 A and 101 V, volts held in twos become 102, giving -5.1 kW.
    r.kw = -static_cast<double>(whole(pack.packAmps)) * volts / 1000.0;
    // Replaces a reading still waiting, which then counts nowhere.
    unshown_ = r;
}

void TruthRecorder::shown(const BatteryReading& r) {
    if (!figures_.socStart) figures_.socStart = r.soc;
    figures_.socEnd = r.soc;
    keepMax(figures_.maxBatteryTempC, r.hotC);
    keepMin(figures_.minCellMillivolts, r.lowMv);
    keepMax(figures_.maxImbalanceMillivolts, r.highMv - r.lowMv);
    figures_.endImbalanceMillivolts = r.highMv - r.lowMv;
    figures_.endMinCellMillivolts = r.lowMv;
    if (r.kw < 0.0) keepMax(figures_.peakChargeKw, -r.kw);
    // One count per shown reading, so these are seconds when one reading is shown a second.
    // Exactly 45 does not count, and a reading above 55 counts in both.
    if (r.hotC > 45) ++figures_.secondsAbove45;
    if (r.hotC > 55) ++figures_.secondsAbove55;
    // The amperes are already whole, so a current under 0.5 A is not charging here.
    if (figures_.kind == RideKind::Charge && r.amps > 0) {
        if (r.coldC < 0) ++figures_.coldChargingSeconds;
        if (r.hotC > 45) ++figures_.hotChargingSeconds;
    }
    if (r.insulationKohm) keepMin(figures_.lowestInsulationKohm, *r.insulationKohm);
}

void TruthRecorder::faults(const ActiveFaults& active) {
    const bool alarm = (active.faultBytes[2] & 0x80) != 0;
    // Counts the alarm's onsets, not the records holding it: on, on, off, on makes two.
    if (alarm && !alarmBefore_) ++figures_.overTemperatureAlarms;
    alarmBefore_ = alarm;
}

void TruthRecorder::aim(const VehicleSim& sim) {
    // Only a model with charger columns shows the charger's temperatures.
    if (sim.model() != 2 || sim.kind() != RideKind::Charge) return;
    keepMax(figures_.maxChargerTempC, std::max(whole(sim.charger().primaryTempC), whole(sim.charger().secondaryTempC)));
}

namespace {

// The value goes out as it stands, so a text must bring its own quotes, as the kind does.
void field(std::string& out, const char* name, const std::string& value, bool last = false) {
    out += "  \"";
    out += name;
    out += "\": ";
    out += value;
    out += last ? "\n" : ",\n";
}

std::string number(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

template <class T>
std::string maybe(const std::optional<T>& v, int decimals = 0) {
    return v ? number(static_cast<double>(*v), decimals) : "null";
}

}  // namespace

std::string truthJson(const TruthFigures& t) {
    // The figures of the log's kind; the other kind's are null, as a ride
    // has no charge figures and a charge no distance.
    const bool ride = t.kind == RideKind::Drive;
    const std::string none = "null";
    const auto rideOnly = [&](const std::string& v) { return ride ? v : none; };
    const auto chargeOnly = [&](const std::string& v) { return ride ? none : v; };
    // Whole millivolts to volts with three decimals, so 3150 prints as 3.150 and nothing is lost.
    const auto volts = [](const std::optional<int>& mv) { return mv ? number(*mv / 1000.0, 3) : std::string("null"); };
    std::string out = "{\n";
    field(out, "kind", ride ? "\"DRV\"" : "\"CHG\"");
    field(out, "model", std::to_string(t.model));
    field(out, "seconds", std::to_string(t.seconds));
    field(out, "distance_mi", rideOnly(number(t.distanceMiles, 2)));
    field(out, "top_speed_mph", rideOnly(number(t.topSpeedMph, 1)));
    field(out, "average_speed_mph", rideOnly(maybe(t.averageSpeedMph(), 3)));
    field(out, "energy_used_kwh", rideOnly(number(t.energyUsedKwh, 6)));
    field(out, "regen_kwh", rideOnly(number(t.energyTakenKwh, 6)));
    field(out, "efficiency_wh_per_mi", rideOnly(maybe(t.efficiencyWhPerMile(), 2)));
    field(out, "energy_charged_kwh", chargeOnly(number(t.energyTakenKwh, 6)));
    field(out, "charge_ah", chargeOnly(number(t.chargeAh, 6)));
    field(out, "charge_time_s", chargeOnly(std::to_string(t.chargeSeconds)));
    field(out, "peak_charge_power_kw", chargeOnly(maybe(t.peakChargeKw, 3)));
    field(out, "soc_start_percent", maybe(t.socStart));
    field(out, "soc_end_percent", maybe(t.socEnd));
    field(out, "capacity_estimate_ah", chargeOnly(maybe(t.capacityAh(), 3)));
    field(out, "max_battery_temp_c", maybe(t.maxBatteryTempC));
    field(out, "max_motor_temp_c", rideOnly(maybe(t.maxMotorTempC)));
    field(out, "max_controller_temp_c", rideOnly(maybe(t.maxControllerTempC)));
    field(out, "max_charger_temp_c", chargeOnly(maybe(t.maxChargerTempC)));
    field(out, "min_cell_v", rideOnly(volts(t.minCellMillivolts)));
    field(out, "max_imbalance_mv", rideOnly(maybe(t.maxImbalanceMillivolts)));
    field(out, "min_cell_at_end_v", chargeOnly(volts(t.endMinCellMillivolts)));
    // The flag leaves out the comma and must stay with the final field, or the JSON no longer
    // parses.
    field(out, "end_imbalance_mv", chargeOnly(maybe(t.endImbalanceMillivolts)), true);
    out += "}\n";
    return out;
}

}  // namespace strovik::loggen
