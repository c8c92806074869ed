#pragma once
// A coarse physical model of the motorcycle during a ride or a charge: just
// enough that speed, power, currents, voltages, temperatures, state of
// charge and the odometer move together the way a real log shows them.

#include <array>
#include <cstdint>
#include <optional>

#include "random_source.hpp"

namespace strovik::loggen {

enum class RideKind { Drive, Charge };

// Battery build of a vehicle model.
struct PackLayout {
    int modules;
    int cellsPerModule;
    double capacityAh;
    double fullRangeMiles;
    double chargeCurrentA;  // the charger's constant-current set point
};
PackLayout packLayout(int model);

// Charge stages as the battery mode byte carries them (bits 2-3).
inline constexpr std::uint8_t kStageMain = 0;
inline constexpr std::uint8_t kStageEqualize = 4;
inline constexpr std::uint8_t kStageFloat = 8;

// A cell under load never below this, unless a pack says otherwise.
inline constexpr double kCutoffCellVolts = 2.8;

// A pack that has aged, and its state carried from the log before: when
// given, it replaces the fresh pack drawn from the seed. The modules are
// top-balanced (all full together), so after drawing the same charge each
// stands at 1 - depth / its capacity and the weakest one is the lowest.
struct PackAgeing {
    double capacityFactor = 1.0;    // of every module's capacity when new
    double resistanceFactor = 1.0;  // of every cell's resistance when new
    std::array<double, 8> moduleFactors{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    double depthAh = 0.0;  // charge drawn since the pack was last full
    double odometerMiles = 0.0;
    // Of the discharge current limit the battery grants when new.
    double dischargeLimitFactor = 1.0;
    // The day's weather and where the pack starts from, in place of those
    // drawn from the seed: a hot ride, a charge in the frost.
    std::optional<double> ambientC;
    std::optional<double> packTempC;
    // The insulation resistance the pack starts from, in place of the
    // drawn one (a dip: water in a connector).
    std::optional<double> insulationKohm;
    // The rider rides on reserve: slower, and on until the weakest module
    // is down to kReserveStopSoc (a deep discharge), then stops.
    bool onReserve = false;
    // No cell under load below this: the controller draws no more (the
    // battery lowers its limit as the cells sag).
    double cellFloorVolts = kCutoffCellVolts;
};

// On reserve the rider stops once the weakest module is this full.
inline constexpr double kReserveStopSoc = 0.04;

// Ohms of one cell of a new pack.
double newCellOhms();

struct MotorState {
    double speedMph = 0.0;
    double rpm = 0.0;
    double voltsRms = 0.0;
    double ampsRms = 0.0;  // negative while regenerating
    double acceleratorPercent = 0.0;
    double controllerTempC = 20.0;
    double motorTempC = 20.0;
    double odometerMiles = 0.0;
    bool braking = false;
};

struct PackState {
    std::array<double, 8> moduleSoc{};  // 0..1
    std::array<double, 28> cellVolts{};
    std::array<double, 8> moduleTempC{};
    std::array<double, 8> pcbaTempC{};
    double packVolts = 0.0;
    double packAmps = 0.0;  // negative while discharging
    std::uint8_t chargeStage = kStageMain;
    bool endOfCharge = false;
    bool pluggedIn = false;  // charge: the charger is delivering
    double insulationKohm = 5000.0;
};

struct ChargerState {
    double mainsVolts = 0.0;
    double mainsAmps = 0.0;
    double mainsHz = 0.0;
    double primaryTempC = 20.0;
    double secondaryTempC = 20.0;
};

class VehicleSim {
public:
    // startSoc in 0..1.
    VehicleSim(int model, RideKind kind, double startSoc, RandomSource& rng, const PackAgeing* ageing = nullptr);

    // Advances the model by dt seconds.
    void step(double dt);

    int model() const { return model_; }
    RideKind kind() const { return kind_; }
    const PackLayout& layout() const { return layout_; }
    const MotorState& motor() const { return motor_; }
    const PackState& pack() const { return pack_; }
    const ChargerState& charger() const { return charger_; }
    double ambientC() const { return ambientC_; }
    double elapsedSeconds() const { return elapsed_; }
    double minSoc() const;
    double estimatedRangeMiles() const { return minSoc() * layout_.fullRangeMiles; }
    // Ampere-hours the weakest module can give from full: what the pack
    // can give, since it stops when that module is empty.
    double usableCapacityAh() const;
    // Charge drawn since full, as the weakest module counts it.
    double depthAh() const;
    double packOhms() const { return cellOhms_ * layout_.modules * layout_.cellsPerModule; }
    double dischargeLimitFactor() const { return limitFactor_; }
    // On reserve and down to its stop.
    bool stoppedOnReserve() const { return onReserve_ && minSoc() <= kReserveStopSoc; }

private:
    void stepDrive(double dt);
    void stepCharge(double dt);
    void stepPack(double dt);
    void stepTemperatures(double dt);
    double openCircuitVolts(double soc) const;

    int model_;
    RideKind kind_;
    PackLayout layout_;
    RandomSource& rng_;
    MotorState motor_;
    PackState pack_;
    ChargerState charger_;
    double ambientC_;
    double elapsed_ = 0.0;
    // Ride: the speed the rider is heading for, and until when.
    double targetSpeedMph_ = 0.0;
    double segmentEnds_ = 0.0;
    // Charge: seconds until the plug is in and current flows.
    double plugInAt_ = 0.0;
    double chargeAmps_ = 0.0;
    // Fixed per-cell spread, so the same cells stay high or low.
    std::array<double, 28> cellSocSpread_{};
    std::array<double, 8> moduleCapacityFactor_{};
    std::array<double, 8> moduleHeatFactor_{};
    double cellOhms_;
    double limitFactor_ = 1.0;
    double insulationFloorKohm_ = 1000.0;
    bool onReserve_ = false;
    double cellFloorVolts_ = kCutoffCellVolts;
};

}  // namespace strovik::loggen
