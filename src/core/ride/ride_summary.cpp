/*
 * Works out the text figures of one log and lists them with labels for a ride or a charge. Each
 * row feeds the fault list, the running extremes and the per-second collector; when a second is
 * complete, takeSecond adds it to the energy, charge and moving-speed sums. The calls must come in
 * the order begin, row for each row, lastRow for the end values, then end, which takes the last
 * second and turns the sums into text. One pass fills the figures of both kinds, and figuresOf or
 * summaryFigures later picks one kind.
 */
#include "core/ride/ride_summary.hpp"

#include <algorithm>

#include "core/format/fixed_text.hpp"

namespace strovik::ride {

namespace {
constexpr double kSecondsPerHour = 3600.0;
constexpr double kEfficiencyFromMiles = 0.1;
constexpr double kCapacityFromSocRise = 20.0;

std::string joinedFaults(const std::vector<FaultName>& faults) {
    std::string joined;
    for (const FaultName& f : faults) joined += (joined.empty() ? "" : "\n") + f.text();
    return joined;
}

}  // namespace

// The summary comes by value and goes back changed. What both kinds share, such as the times,
// state of charge, battery temperature and faults, is not touched.
RideSummary figuresOf(RideSummary s, RideKind kind) {
    if (kind == RideKind::Ride) {
        for (std::string* charge : {&s.energyCharged, &s.chargeAh, &s.chargeSeconds, &s.peakChargePower,
                                    &s.capacityEstimate, &s.endImbalance, &s.minCellAtEnd, &s.maxChargerTemp})
            charge->clear();
    } else {
        for (std::string* ride : {&s.distance, &s.topSpeed, &s.averageSpeed, &s.energy, &s.regen, &s.efficiency,
                                  &s.maxMotorTemp, &s.maxControllerTemp, &s.minCell, &s.maxImbalance})
            ride->clear();
    }
    return s;
}

std::vector<std::pair<std::string, std::string>> summaryFigures(const RideSummary& s, RideKind kind) {
    std::vector<std::pair<std::string, std::string>> figures;
    if (s.end == LogOutcome::Damaged)
        figures.emplace_back("Log", "damaged: the figures cover the rows before the damage");
    if (s.end == LogOutcome::CannotOpen) figures.emplace_back("Log", "could not be opened or is empty");
    figures.emplace_back("Start", s.start);
    figures.emplace_back("End", s.endTime);
    figures.emplace_back("Duration (s)", s.durationSeconds ? std::to_string(*s.durationSeconds) : std::string());
    figures.emplace_back("Rows", std::to_string(s.rows));
    if (kind == RideKind::Ride) {
        figures.emplace_back("Distance (mi)", s.distance);
        figures.emplace_back("Top Speed (MPH)", s.topSpeed);
        figures.emplace_back("Average Speed (MPH)", s.averageSpeed);
        figures.emplace_back("Energy Used (kWh)", s.energy);
        figures.emplace_back("Regen (kWh)", s.regen);
        figures.emplace_back("Efficiency (Wh/mi)", s.efficiency);
        figures.emplace_back("SOC Start (%)", s.socStart);
        figures.emplace_back("SOC End (%)", s.socEnd);
        figures.emplace_back("Max Battery Temp (C)", s.maxBatteryTemp);
        figures.emplace_back("Max Motor Temp (C)", s.maxMotorTemp);
        figures.emplace_back("Max Controller Temp (C)", s.maxControllerTemp);
        figures.emplace_back("Min Cell (V)", s.minCell);
        figures.emplace_back("Max Imbalance (mV)", s.maxImbalance);
    } else {
        figures.emplace_back("Energy Charged (kWh)", s.energyCharged);
        figures.emplace_back("Charge (Ah)", s.chargeAh);
        figures.emplace_back("Charge Time (s)", s.chargeSeconds);
        figures.emplace_back("Peak Charge Power (kW)", s.peakChargePower);
        figures.emplace_back("SOC Start (%)", s.socStart);
        figures.emplace_back("SOC End (%)", s.socEnd);
        figures.emplace_back("Capacity Estimate (Ah)", s.capacityEstimate);
        figures.emplace_back("End Imbalance (mV)", s.endImbalance);
        figures.emplace_back("Min Cell at End (V)", s.minCellAtEnd);
        figures.emplace_back("Max Battery Temp (C)", s.maxBatteryTemp);
        figures.emplace_back("Max Charger Temp (C)", s.maxChargerTemp);
    }
    figures.emplace_back("Faults", joinedFaults(s.faults));
    return figures;
}

// Prints whatever was read last, so callers must first see read or value succeed for the row they
// mean.
std::string RideSummaryBuilder::Column::text() const { return hasLast ? fixedText(last, lastDecimals) : ""; }

void RideSummaryBuilder::Extreme::take(const RowAt& at) {
    if (!column->read(at)) return;
    const double v = column->last;
    // The first of equal extremes keeps its text.
    if (value && !(largest ? v > *value : v < *value)) return;
    value = v;
    decimals = column->lastDecimals;
}

void RideSummaryBuilder::Extreme::finish() const {
    if (value) *text = fixedText(*value, decimals);
}

RideSummaryBuilder::RideSummaryBuilder(std::size_t maxEpisodes, SummaryFigures figures)
    : faults_(maxEpisodes), figures_(figures) {}

void RideSummaryBuilder::begin(std::span<const columns::Column> table) {
    summary_ = {};
    faults_.begin(table);
    recordsRead_ = faults_.recordsRead();
    // Clearing the column first drops the value and row number of an earlier log: rows count from
    // 1 again, so an old readInRow could pass for a current one. Only found columns add to the
    // records asked for.
    auto use = [&](Column& c, std::optional<columns::ColumnId> id) {
        c = {};
        if (!id) return;
        c.index = columns::findColumn(table, *id);
        if (!c.found()) return;
        c.needs = table[c.index].needs;
        recordsRead_ |= c.needs;
        c.repeats = table[c.index].repeatsWithRecords();
    };
    using columns::ColumnId;
    const bool all = figures_ == SummaryFigures::All;
    // For a heading these columns stay not found, so read returns false and their figures stay
    // empty without further checks.
    auto ifAll = [&](ColumnId id) { return all ? std::optional<ColumnId>(id) : std::nullopt; };
    use(speed_, ColumnId::Speed);
    use(tripMiles_, ColumnId::TripMiles);
    use(power_, ColumnId::BatteryPower);
    use(current_, ColumnId::BatteryCurrent);
    use(soc_, ifAll(ColumnId::KorvelMinSoc));
    use(batteryTemp_, ifAll(ColumnId::BatteryMaxTemperature));
    use(motorTemp_, ifAll(ColumnId::MotorTemperature));
    use(controllerTemp_, ifAll(ColumnId::ControllerTemperature));
    use(lowCell_, ifAll(ColumnId::LowCellVolts));
    use(imbalance_, ifAll(ColumnId::CellImbalance));
    use(chargerPrimary_, ifAll(ColumnId::EltekPrimaryTemperature));
    use(chargerSecondary_, ifAll(ColumnId::EltekSecondaryTemperature));
    RideSummary& s = summary_;
    // The entries point at this object's own columns and summary texts. Speed is read here and
    // again in row for its mean; Column::read remembers the row number, so the second read does
    // not ask for the cell again.
    extremes_ = {
        {&speed_, true, &s.topSpeed, {}},         {&batteryTemp_, true, &s.maxBatteryTemp, {}},
        {&motorTemp_, true, &s.maxMotorTemp, {}}, {&controllerTemp_, true, &s.maxControllerTemp, {}},
        {&lowCell_, false, &s.minCell, {}},       {&imbalance_, true, &s.maxImbalance, {}},
    };
    std::erase_if(extremes_, [](const Extreme& e) { return !e.column->found(); });

    maxChargerTemp_.reset();
    peakChargeKw_.reset();
    seconds_ = SecondMeans(kQuantities);
    second_ = 0;
    startSeconds_.reset();
    endSeconds_.reset();
    distanceMiles_.reset();
    socStart_.reset();
    socEnd_.reset();
    energyUsedKwh_ = energyTakenKwh_ = chargeAh_ = movingSpeedSum_ = movingWeight_ = 0.0;
    chargeSeconds_ = 0;
    hasPower_ = hasCurrent_ = false;
}

void RideSummaryBuilder::takeSecond(const SecondMeans::Second& second) {
    // Split by each row's sign: a second's first row may still show the
    // battery record of the second before, and where the power turned from
    // giving to taking in, a split by the mean's sign lost part of both.
    if (const SecondMeans::Quantity& p = second.quantities[kPower]; p.rows > 0) {
        hasPower_ = true;
        energyUsedKwh_ += p.positiveShare() / kSecondsPerHour;
        energyTakenKwh_ -= p.negativeShare() / kSecondsPerHour;
    }
    // Charging current is positive while charging power is negative. The current is judged by the
    // second's mean: 18 A adds 18 / 3600 = 0.005 Ah and one second. A mean of zero or below adds
    // nothing but still sets hasCurrent_, so a log without charging shows 0.00 Ah and not an empty
    // text.
    if (const std::optional<double> amps = second.quantities[kCurrent].mean()) {
        hasCurrent_ = true;
        if (*amps > 0.0) {
            chargeAh_ += *amps / kSecondsPerHour;
            ++chargeSeconds_;
        }
    }
    // Each row of the second weighs 1 / its rows.
    const SecondMeans::Quantity& moving = second.quantities[kMovingSpeed];
    // Four rows, two of them moving at 10 and 20, add 30 / 4 = 7.5 to the sum and 2 / 4 = 0.5 to
    // the weight, which gives a mean of 15.
    movingSpeedSum_ += moving.sum / second.rows;
    movingWeight_ += static_cast<double>(moving.rows) / second.rows;
}

void RideSummaryBuilder::row(const RideRow& row) {
    const RowAt at{row, ++summary_.rows, row.recordsHeld(), row.recordsChanged()};
    const std::optional<std::int64_t> stamp = row.seconds();
    if (at.number == 1) {
        summary_.start.assign(row.timestamp());
        startSeconds_ = stamp;
    }
    // A time stamp that cannot be read stays in the second before.
    if (stamp) second_ = *stamp;
    // Must come before the adds below: a row that opens a new second first closes the old one, or
    // its values would count in the wrong second.
    if (seconds_.row(second_)) takeSecond(seconds_.finished());
    faults_.row(row);
    for (Extreme& e : extremes_) e.take(at);

    if (power_.read(at)) {
        const double p = power_.last;
        seconds_.add(kPower, p);
        // The peak comes from single rows, not from second means, with the sign turned: -6.6 kW is
        // kept as 6.6.
        if (p < 0.0 && (!peakChargeKw_ || -p > *peakChargeKw_)) peakChargeKw_ = -p;
    }
    if (current_.read(at)) seconds_.add(kCurrent, current_.last);
    if (speed_.read(at) && speed_.last > 0.0) seconds_.add(kMovingSpeed, speed_.last);
    // Read only until the first value is found; lastRow reads the column again for the end value.
    if (!socStart_)
        if ((socStart_ = soc_.value(at))) summary_.socStart = soc_.text();
    for (Column* charger : {&chargerPrimary_, &chargerSecondary_})
        if (charger->read(at) && (!maxChargerTemp_ || charger->last > *maxChargerTemp_))
            maxChargerTemp_ = charger->last;
}

// Using the last row's number without counting it again lets Column::read return what row already
// fetched. Trip miles are not read in row at all, so they are fetched here for the first time.
void RideSummaryBuilder::lastRow(const RideRow& row) {
    // The last row again: the columns read in it keep their values.
    const RowAt at{row, summary_.rows, row.recordsHeld(), row.recordsChanged()};
    summary_.endTime.assign(row.timestamp());
    endSeconds_ = row.seconds();
    if ((distanceMiles_ = tripMiles_.value(at))) summary_.distance = tripMiles_.text();
    // A battery record, once come, stays: the last row holds the last one.
    if ((socEnd_ = soc_.value(at))) summary_.socEnd = soc_.text();
    if (imbalance_.value(at)) summary_.endImbalance = imbalance_.text();
    if (lowCell_.value(at)) summary_.minCellAtEnd = lowCell_.text();
}

void RideSummaryBuilder::finishFigures() {
    RideSummary& s = summary_;
    if (hasPower_) {
        s.energy = fixedText(energyUsedKwh_, 3);
        s.regen = fixedText(energyTakenKwh_, 3);
        // The same sum serves as regen for a ride and as energy charged for a charge.
        s.energyCharged = s.regen;
        // 5.0 kWh used and 0.5 taken in over 45 miles give 4.5 * 1000 / 45 = 100 Wh/mi. The lower
        // limit on miles also keeps the division off zero.
        if (distanceMiles_ && *distanceMiles_ >= kEfficiencyFromMiles)
            s.efficiency = fixedText((energyUsedKwh_ - energyTakenKwh_) * 1000.0 / *distanceMiles_, 0);
    }
    if (peakChargeKw_) s.peakChargePower = fixedText(*peakChargeKw_, 2);
    if (movingWeight_ > 0.0) s.averageSpeed = fixedText(movingSpeedSum_ / movingWeight_, 1);
    if (hasCurrent_) {
        s.chargeAh = fixedText(chargeAh_, 2);
        s.chargeSeconds = std::to_string(chargeSeconds_);
        // 30 Ah for a rise from 40 to 80 % give 30 * 100 / 40 = 75.0 Ah.
        if (socStart_ && socEnd_ && *socEnd_ - *socStart_ >= kCapacityFromSocRise)
            s.capacityEstimate = fixedText(chargeAh_ * 100.0 / (*socEnd_ - *socStart_), 1);
    }
    if (maxChargerTemp_) s.maxChargerTemp = fixedText(*maxChargerTemp_, 0);
}

void RideSummaryBuilder::end(LogOutcome how) {
    // The fault list is ended before its result is copied, and outcome and faults are set even for
    // a log without rows.
    faults_.end(how);
    summary_.end = how;
    summary_.faults = faults_.result().faults;
    if (summary_.rows == 0) return;
    // The last second has no following row to close it, so it is taken here, before finishFigures
    // reads the sums.
    if (seconds_.finish()) takeSecond(seconds_.finished());
    for (const Extreme& e : extremes_) e.finish();
    finishFigures();
    if (startSeconds_ && endSeconds_) summary_.durationSeconds = *endSeconds_ - *startSeconds_;
}

}  // namespace strovik::ride
