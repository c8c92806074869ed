/*
 * Steps a motorcycle and its battery through time so that speed, current, voltage, charge and heat
 * follow from one another. The constructor draws a starting state, lets a given aged pack replace
 * parts of it and works out the first cell voltages. Each step then sets the pack current, from
 * the road load on a ride or from the charger's stages on a charge, passes it through the modules
 * and lastly heats and cools the parts. The current is based on the voltages the previous step
 * left in the shared pack state, so the order matters.
 */
#include "vehicle_sim.hpp"

#include <algorithm>
#include <cmath>

namespace strovik::loggen {

namespace {

constexpr double kMetersPerSecondPerMph = 0.44704;
constexpr double kMassKg = 290.0;   // vehicle and rider
constexpr double kDragArea = 0.55;  // Cd x A, m^2
constexpr double kRollingResistance = 0.018;
constexpr double kAuxiliaryWatts = 250.0;  // lights, dash, controllers
constexpr double kCellOhms = 0.0009;
constexpr double kRpmPerMph = 76.0;

double clampTo(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// Caps the power at the wheel and scales the accelerator reading. A model other than 1 or 2 gets
// the figure of model 0, as in packLayout.
double peakMotorWatts(int model) {
    switch (model) {
        case 1:
            return 40000.0;
        case 2:
            return 46000.0;
        default:
            return 30000.0;
    }
}

}  // namespace

double newCellOhms() { return kCellOhms; }

// Modules times cells must stay within the 28 cells and 8 modules the state arrays hold; model 2
// fills all 28 cells. The later figures are capacity, full range and charging current.
PackLayout packLayout(int model) {
    switch (model) {
        case 1:
            return {2, 12, 70.0, 95.0, 30.0};
        case 2:
            return {7, 4, 90.0, 120.0, 28.0};
        default:
            return {6, 4, 40.0, 60.0, 20.0};
    }
}

// The fresh state is drawn in full even when an aged pack replaces it, so both cases take the same
// draws in the same order and the random sequence after them stays aligned.
VehicleSim::VehicleSim(int model, RideKind kind, double startSoc, RandomSource& rng, const PackAgeing* ageing)
    : model_(model),
      kind_(kind),
      layout_(packLayout(model)),
      rng_(rng),
      ambientC_(rng.uniform(4.0, 30.0)),
      cellOhms_(kCellOhms * (ageing != nullptr ? ageing->resistanceFactor : 1.0)) {
    const int cells = layout_.modules * layout_.cellsPerModule;
    for (int c = 0; c < cells; ++c) cellSocSpread_[static_cast<std::size_t>(c)] = rng_.jitter(0.012);
    for (int m = 0; m < layout_.modules; ++m) {
        const auto i = static_cast<std::size_t>(m);
        moduleCapacityFactor_[i] = 1.0 + rng_.jitter(0.02);
        moduleHeatFactor_[i] = 1.0 + rng_.jitter(0.25);
        pack_.moduleSoc[i] = clampTo(startSoc + rng_.jitter(0.01), 0.0, 1.0);
        pack_.moduleTempC[i] = ambientC_ + rng_.uniform(0.0, 3.0);
        pack_.pcbaTempC[i] = pack_.moduleTempC[i] + rng_.uniform(1.0, 4.0);
    }
    motor_.controllerTempC = ambientC_ + rng_.uniform(0.0, 2.0);
    motor_.motorTempC = ambientC_ + rng_.uniform(0.0, 2.0);
    motor_.odometerMiles = rng_.uniform(300.0, 18000.0);
    if (ageing != nullptr) {
        // Scaled before the loop, which needs the aged capacity. With 90 Ah, a capacity factor of
        // 0.8 and a module factor of 0.95 a module holds 68.4 Ah, so a depth of 34.2 Ah puts it at
        // 0.5, whatever startSoc was.
        layout_.capacityAh *= ageing->capacityFactor;
        for (int m = 0; m < layout_.modules; ++m) {
            const auto i = static_cast<std::size_t>(m);
            moduleCapacityFactor_[i] = ageing->moduleFactors[i];
            pack_.moduleSoc[i] = clampTo(1.0 - ageing->depthAh / (layout_.capacityAh * moduleCapacityFactor_[i]), 0.0,
                                         1.0);
        }
        motor_.odometerMiles = ageing->odometerMiles;
    }
    pack_.insulationKohm = rng_.uniform(3500.0, 6500.0);
    if (ageing != nullptr) {
        limitFactor_ = ageing->dischargeLimitFactor;
        onReserve_ = ageing->onReserve;
        cellFloorVolts_ = ageing->cellFloorVolts;
        // Each temperature keeps its distance to the air, or to the pack.
        const double drawnAmbient = ambientC_;
        if (ageing->ambientC) ambientC_ = *ageing->ambientC;
        // With air drawn at 20 C, a module at 22 C and a pack temperature of -5 C given, the shift
        // is -25 and the module starts at -3 C. Without a pack temperature the pack moves with the
        // air.
        const double packShift = ageing->packTempC ? *ageing->packTempC - drawnAmbient : ambientC_ - drawnAmbient;
        for (int m = 0; m < layout_.modules; ++m) {
            const auto i = static_cast<std::size_t>(m);
            pack_.moduleTempC[i] += packShift;
            pack_.pcbaTempC[i] += packShift;
        }
        motor_.controllerTempC += ambientC_ - drawnAmbient;
        motor_.motorTempC += ambientC_ - drawnAmbient;
        if (ageing->insulationKohm) {
            pack_.insulationKohm = *ageing->insulationKohm;
            // Lets a dip last: a start at 400 kOhm lowers the floor to 200, where the usual floor
            // of 1000 would lift the reading back at the first step.
            insulationFloorKohm_ = std::min(insulationFloorKohm_, *ageing->insulationKohm / 2.0);
        }
    }
    if (kind_ == RideKind::Drive) {
        // A few seconds standing before the rider sets off.
        segmentEnds_ = rng_.uniform(3.0, 7.0);
        targetSpeedMph_ = 0.0;
    } else {
        plugInAt_ = rng_.uniform(3.0, 8.0);
        const bool european = rng_.chance(0.4);
        charger_.mainsHz = european ? 50.0 : 60.0;
        charger_.mainsVolts = european ? 230.0 : 240.0;
    }
    // Set after any ageing, so that the charger starts at the air temperature finally chosen.
    charger_.primaryTempC = ambientC_;
    charger_.secondaryTempC = ambientC_;
    // No time passes and no current flows, so the charge stays put, but the cell and pack voltages
    // get filled in. The first step reads them before it works out new ones.
    stepPack(0.0);
}

double VehicleSim::minSoc() const {
    double soc = 1.0;
    for (int m = 0; m < layout_.modules; ++m) soc = std::min(soc, pack_.moduleSoc[static_cast<std::size_t>(m)]);
    return soc;
}

double VehicleSim::usableCapacityAh() const {
    double weakest = moduleCapacityFactor_[0];
    for (int m = 1; m < layout_.modules; ++m)
        weakest = std::min(weakest, moduleCapacityFactor_[static_cast<std::size_t>(m)]);
    return layout_.capacityAh * weakest;
}

// Turns the constructor's formula round: a module at 0.5 holding 68.4 Ah gives 34.2 Ah. Modules in
// top balance agree; otherwise the largest depth counts.
double VehicleSim::depthAh() const {
    double depth = 0.0;
    for (int m = 0; m < layout_.modules; ++m) {
        const auto i = static_cast<std::size_t>(m);
        depth = std::max(depth, (1.0 - pack_.moduleSoc[i]) * layout_.capacityAh * moduleCapacityFactor_[i]);
    }
    return depth;
}

// Rises steadily from 3.0 V when empty through 3.625 V at half to 4.2 V when full. The clamp is
// needed because callers add a cell's spread, which can take the sum outside 0 to 1.
double VehicleSim::openCircuitVolts(double soc) const {
    const double s = clampTo(soc, 0.0, 1.0);
    return 3.0 + 1.45 * s - 0.55 * s * s + 0.3 * s * s * s;
}

// On a ride dt must be above zero, since stepDrive divides by it.
void VehicleSim::step(double dt) {
    elapsed_ += dt;
    if (kind_ == RideKind::Drive)
        stepDrive(dt);
    else
        stepCharge(dt);
    stepPack(dt);
    stepTemperatures(dt);
}

void VehicleSim::stepDrive(double dt) {
    if (elapsed_ >= segmentEnds_) {
        // Next leg: a stop at a light now and then, else a new cruising speed.
        if (motor_.speedMph > 5.0 && rng_.chance(0.2)) {
            targetSpeedMph_ = 0.0;
            segmentEnds_ = elapsed_ + rng_.uniform(12.0, 25.0);
        } else {
            targetSpeedMph_ = rng_.uniform(15.0, model_ == 0 ? 62.0 : 75.0);
            // Caps the drawn speed instead of drawing from a narrower range, so many legs on
            // reserve run at exactly 30 mph.
            if (onReserve_) targetSpeedMph_ = std::min(targetSpeedMph_, 30.0);
            segmentEnds_ = elapsed_ + rng_.uniform(10.0, 40.0);
        }
    }
    // Closes the gap in proportion: 10 mph short asks for 4.5 mph per second, which the next line
    // limits to 3.8 before the jitter.
    const double wanted = (targetSpeedMph_ - motor_.speedMph) * 0.45;
    const double accelMphPerS = clampTo(wanted, -7.0, 3.8) + rng_.jitter(0.3);
    const double before = motor_.speedMph;
    motor_.speedMph = std::max(0.0, motor_.speedMph + accelMphPerS * dt);
    // The approach to zero slows as the gap shrinks and the jitter would keep the speed trembling,
    // so a stop is made exact below 0.4 mph.
    if (targetSpeedMph_ == 0.0 && motor_.speedMph < 0.4) motor_.speedMph = 0.0;
    // Taken from the speeds before and after, so the power matches the change that really
    // happened, with the stop at zero included.
    const double accel = (motor_.speedMph - before) / dt * kMetersPerSecondPerMph;
    const double v = motor_.speedMph * kMetersPerSecondPerMph;

    // Acceleration and air drag, with rolling added below. A steady 60 mph is 26.8 m/s and needs
    // about 6.4 kW for drag and 1.4 kW for rolling.
    double wheelWatts = kMassKg * accel * v + 0.5 * 1.2 * kDragArea * v * v * v;
    if (v > 0.0) wheelWatts += kMassKg * 9.81 * kRollingResistance * v;
    wheelWatts = std::min(wheelWatts, peakMotorWatts(model_));
    motor_.braking = wheelWatts < -500.0;

    double motorWatts = wheelWatts;
    double batteryWatts = 0.0;
    if (wheelWatts >= 0.0) {
        batteryWatts = wheelWatts / 0.88;
        motor_.acceleratorPercent = wheelWatts > 0.0
                                        ? clampTo(wheelWatts / peakMotorWatts(model_) * 100.0 + 4.0, 0.0, 100.0)
                                        : 0.0;
    } else {
        // Regeneration recovers part of the braking, up to its limit.
        motorWatts = std::max(wheelWatts * 0.6, -9000.0);
        // Braking at 20 kW at the wheel would give 12 kW, is limited to 9 kW at the motor and
        // brings 7.65 kW to the battery.
        batteryWatts = motorWatts * 0.85;
        motor_.acceleratorPercent = 0.0;
    }
    // Added on both paths: a standing vehicle still draws 250 W, and regeneration feeds the
    // auxiliaries before the pack.
    batteryWatts += kAuxiliaryWatts;
    // An empty module ends the drive: the pack gives nothing more (its
    // BMS opens), else the others would go on being drawn below it and
    // lose the top balance every charge after relies on.
    if (minSoc() <= 0.0 || stoppedOnReserve()) {
        // Only the draw is cut; power from regeneration is negative here and still flows in.
        batteryWatts = std::min(batteryWatts, 0.0);
        targetSpeedMph_ = 0.0;
    }
    // The controller draws no more than keeps the lowest cell above its
    // cut-off (the BMS lowers its discharge limit as the cells sag): a
    // pack with ten times its new resistance would else be drawn to cells
    // below nothing, volts no record can hold.
    double lowestOpenVolts = 5.0;
    for (int c = 0; c < layout_.modules * layout_.cellsPerModule; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        lowestOpenVolts = std::min(
            lowestOpenVolts, openCircuitVolts(pack_.moduleSoc[ci / static_cast<std::size_t>(layout_.cellsPerModule)] +
                                              cellSocSpread_[ci]));
    }
    // Open voltage less floor, over resistance: 3.5 V against 2.8 V allows about 778 A at 0.0009
    // ohm and 78 A at ten times that. A cell already below the floor allows none.
    const double mostAmps = std::max(0.0, (lowestOpenVolts - cellFloorVolts_) / cellOhms_);
    // Power out of the battery becomes negative current. The limit bounds only the discharge,
    // since regeneration is positive and passes the outer max.
    pack_.packAmps = std::max(-batteryWatts / std::max(pack_.packVolts, 40.0), -mostAmps);

    motor_.rpm = motor_.speedMph * kRpmPerMph;
    if (motor_.rpm > 0.0) {
        motor_.voltsRms = clampTo(10.0 + motor_.rpm * 0.017, 0.0, 115.0);
        // The voltage is at least 10 whenever the motor turns, so the divisor is never zero.
        // Regeneration makes the current negative.
        motor_.ampsRms = clampTo(motorWatts / (1.6 * motor_.voltsRms), -300.0, 450.0);
    } else {
        motor_.voltsRms = 0.0;
        motor_.ampsRms = 0.0;
    }
    motor_.odometerMiles += motor_.speedMph * dt / 3600.0;
}

void VehicleSim::stepCharge(double dt) {
    motor_.speedMph = 0.0;
    motor_.rpm = 0.0;
    motor_.voltsRms = 0.0;
    motor_.ampsRms = 0.0;
    motor_.acceleratorPercent = 0.0;
    motor_.braking = false;

    pack_.pluggedIn = elapsed_ >= plugInAt_;
    double maxCell = 0.0;
    const int cells = layout_.modules * layout_.cellsPerModule;
    // These are the voltages under the previous step's current, so the rise over the cell's
    // resistance counts towards the limits below.
    for (int c = 0; c < cells; ++c) maxCell = std::max(maxCell, pack_.cellVolts[static_cast<std::size_t>(c)]);

    double wanted = 0.0;
    if (pack_.pluggedIn && !pack_.endOfCharge) {
        // Constant current until the highest cell nears full, then a taper
        // that holds it there, then a trickle.
        const double setPoint = layout_.chargeCurrentA;
        // The stage only moves forward. The taper starts at the full set point at 4.15 V, so the
        // current does not jump when the stage changes.
        if (pack_.chargeStage == kStageMain && maxCell >= 4.15) pack_.chargeStage = kStageEqualize;
        if (pack_.chargeStage == kStageMain) {
            wanted = setPoint;
        } else {
            // At 4.18 V the factor is 0.4, or 11.2 A of a 28 A set point. Once less than 1 A is
            // wanted the charge counts as ended, and that flag stays set.
            wanted = setPoint * clampTo((4.20 - maxCell) / 0.05, 0.0, 1.0);
            if (wanted < 1.0) {
                pack_.chargeStage = kStageFloat;
                pack_.endOfCharge = true;
            }
        }
    }
    if (pack_.endOfCharge) wanted = pack_.pluggedIn ? 0.3 : 0.0;
    // The charger ramps its output instead of stepping it.
    chargeAmps_ += clampTo(wanted - chargeAmps_, -8.0 * dt, 6.0 * dt);
    // Plugged in, the charger also feeds the auxiliaries; before that the
    // pack does.
    pack_.packAmps = pack_.pluggedIn  ? std::max(0.0, chargeAmps_ + rng_.jitter(0.15))
                     : minSoc() > 0.0 ? -kAuxiliaryWatts / 4.0 / std::max(pack_.packVolts, 40.0)
                                      : 0.0;

    // Before the plug is in the pack current is negative; the max keeps that drain from counting
    // as charger output.
    const double dcWatts = std::max(0.0, pack_.packAmps) * pack_.packVolts;
    charger_.mainsAmps = pack_.pluggedIn ? dcWatts / 0.93 / charger_.mainsVolts + 0.15 : 0.0;
    // At 3300 W the secondary side heads for 22 C above the air and the primary for 26 C, closing
    // about 0.8 and 1 percent of the gap each second.
    const double heatTarget = ambientC_ + dcWatts / 3300.0 * 22.0;
    charger_.primaryTempC += (heatTarget + 4.0 - charger_.primaryTempC) * 0.01 * dt;
    charger_.secondaryTempC += (heatTarget - charger_.secondaryTempC) * 0.008 * dt;
}

void VehicleSim::stepPack(double dt) {
    const int modules = layout_.modules;
    const int perModule = layout_.cellsPerModule;
    double total = 0.0;
    for (int m = 0; m < modules; ++m) {
        const auto mi = static_cast<std::size_t>(m);
        const double moduleAh = layout_.capacityAh * moduleCapacityFactor_[mi];
        // Every module carries the same current, so a weaker one moves further. A module of 68.4
        // Ah giving 68.4 A for 36 seconds loses 0.01.
        pack_.moduleSoc[mi] = clampTo(pack_.moduleSoc[mi] + pack_.packAmps * dt / 3600.0 / moduleAh, 0.0, 1.0);
        for (int c = 0; c < perModule; ++c) {
            const auto ci = static_cast<std::size_t>(m * perModule + c);
            // The sign of the current does the work: charging lifts a cell and discharging sags
            // it, by 0.09 V for 100 A at 0.0009 ohm.
            const double volts = openCircuitVolts(pack_.moduleSoc[mi] + cellSocSpread_[ci]) +
                                 pack_.packAmps * cellOhms_ + rng_.jitter(0.0015);
            pack_.cellVolts[ci] = volts;
            total += volts;
        }
    }
    pack_.packVolts = total;
}

void VehicleSim::stepTemperatures(double dt) {
    const double motorAmps = motor_.ampsRms;
    // Heat goes with the square of the current, so regeneration warms as driving does, and cooling
    // with the distance to the air. A constant 100 A settles the controller 40 C above the air and
    // the motor 80 C.
    motor_.controllerTempC += dt * (motorAmps * motorAmps * 1.6e-5 - (motor_.controllerTempC - ambientC_) * 0.004);
    motor_.motorTempC += dt * (motorAmps * motorAmps * 2.4e-5 - (motor_.motorTempC - ambientC_) * 0.003);
    const double packAmps = pack_.packAmps;
    for (int m = 0; m < layout_.modules; ++m) {
        const auto i = static_cast<std::size_t>(m);
        pack_.moduleTempC[i] += dt * (packAmps * packAmps * 1.2e-6 * moduleHeatFactor_[i] -
                                      (pack_.moduleTempC[i] - ambientC_) * 0.0008);
        // The board follows its module with a lag and settles about 3 C above it, so the module's
        // new temperature has to come first.
        pack_.pcbaTempC[i] += dt * ((pack_.moduleTempC[i] + 3.0 - pack_.pcbaTempC[i]) * 0.01);
    }
    // The insulation wanders at random between its floor and 9000 kOhm; nothing pulls it back to
    // where it started.
    pack_.insulationKohm = clampTo(pack_.insulationKohm + rng_.jitter(5.0) * dt, insulationFloorKohm_, 9000.0);
}

}  // namespace strovik::loggen
