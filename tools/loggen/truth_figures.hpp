#pragma once
// The figures of a generated ride or charge as the simulation lived them,
// so that the figures a reader works out of the log's bytes can be checked
// against what happened. Whatever adds up over time is integrated over
// every simulation step, not over the records (the log holds a battery
// record once a second, the simulation moved several times in between).
// The energy is split by the sign of the power at every step, as it
// flowed; the charge by the sign of each second's mean current. State of
// charge and the extremes are the readings the rows showed (the battery
// records that a row followed, in the units' resolution): a reader can
// only be exact about what the log told it.

#include <cstdint>
#include <optional>
#include <string>

#include "fault_episodes.hpp"
#include "vehicle_sim.hpp"

namespace strovik::loggen {

struct TruthFigures {
    RideKind kind = RideKind::Drive;
    int model = 0;
    std::uint64_t seconds = 0;
    // Integrated over the steps.
    double energyUsedKwh = 0.0;   // steps where the battery gave power
    double energyTakenKwh = 0.0;  // steps where it took power in: regeneration on a ride, the charge on a charge
    double chargeAh = 0.0;        // seconds of charging current
    std::uint64_t chargeSeconds = 0;
    double movingSeconds = 0.0;
    double movingMiles = 0.0;  // speed over time while moving
    // Read off the records as they were written.
    double distanceMiles = 0.0;  // odometer of the last 'D' less the first positive one, as the records hold them
    double topSpeedMph = 0.0;
    std::optional<int> socStart, socEnd;
    std::optional<int> maxBatteryTempC, maxMotorTempC, maxControllerTempC, maxChargerTempC;
    std::optional<int> minCellMillivolts, maxImbalanceMillivolts, endImbalanceMillivolts, endMinCellMillivolts;
    std::optional<double> peakChargeKw;
    // How the pack was used, beside: the charge drawn out step by step, and
    // seconds by the battery readings the rows showed (one a second).
    double dischargeAh = 0.0;
    std::uint64_t secondsAbove45 = 0, secondsAbove55 = 0;  // the hottest module
    std::uint64_t coldChargingSeconds = 0;                 // charging current, the coldest module below 0 C
    std::uint64_t hotChargingSeconds = 0;                  // charging current, the hottest above 45 C
    std::optional<int> lowestInsulationKohm;               // model 0
    std::uint32_t overTemperatureAlarms = 0;               // episodes of the battery's alarm (fault byte 2, bit 7)

    std::optional<double> averageSpeedMph() const;
    std::optional<double> efficiencyWhPerMile() const;  // from 0.1 mile on
    std::optional<double> capacityAh() const;           // from a rise of 20 points on
};

// Keeps the books while a log is generated.
class TruthRecorder {
public:
    TruthRecorder(RideKind kind, int model);

    // After every simulation step of `dt` seconds.
    void step(const VehicleSim& sim, double dt);
    // The end of a whole second.
    void secondDone();
    // A record as written: the drive controller's readings (its temperature
    // bytes as the record holds them), the battery's and the charger's.
    void dmc(const VehicleSim& sim);
    void bms(const VehicleSim& sim, bool voltsInTwos);
    void aim(const VehicleSim& sim);
    // The faults of a whole second, as the fault records carry them.
    void faults(const ActiveFaults& active);

    const TruthFigures& figures() const { return figures_; }

private:
    // What a battery record holds, as its columns show it.
    struct BatteryReading {
        int soc = 0;
        int highMv = 0;
        int lowMv = 0;
        int hotC = 0;
        int coldC = 0;
        int amps = 0;
        std::optional<int> insulationKohm;
        double kw = 0.0;
    };
    void shown(const BatteryReading& reading);

    TruthFigures figures_;
    std::optional<BatteryReading> unshown_;  // the last battery record, until a row shows it
    // Of the second under way: ampere-seconds.
    double secondAmps_ = 0.0;
    std::optional<float> tripStart_;
    bool alarmBefore_ = false;
};

// The figures as a JSON object (one line per figure, null for none).
std::string truthJson(const TruthFigures& truth);

}  // namespace strovik::loggen
