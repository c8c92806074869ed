#pragma once
// How a log used the pack, beside its health: the energy and charge that
// went out of the battery and into it, the time it spent hot, charging in
// the frost or the heat, the times it was run nearly empty, the discharge
// current it was granted, and the battery's own faults. Taken from the
// same rows as the health figures, second by second, each row weighing its
// share of its second and split by its own sign (a second that both gives
// and takes keeps both).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/ride/ride_rows.hpp"
#include "core/ride/second_means.hpp"

namespace strovik::health {

// A battery hotter than these counts toward the time at high temperature.
inline constexpr double kWarmC = 45.0;
inline constexpr double kHotC = 55.0;
// A deep discharge: the pack's lowest module state of charge at or below
// this, or a cell below kDeepCellVolts. It lasts until a charge has raised
// the state of charge kDeepEndsRise points above the lowest of the
// episode: the cells that dip under each pull of a nearly empty pack, and
// the little a stop's regeneration gives back, are one discharge, not many.
inline constexpr double kDeepSocPercent = 5.0;
inline constexpr double kDeepCellVolts = 3.0;
inline constexpr double kDeepEndsRise = 10.0;
// Charging current while the coldest module is below this, or the hottest
// above kWarmC: a charge at an extreme temperature.
inline constexpr double kFrostC = 0.0;
// The discharge current limit is compared at these conditions only: the
// battery grants less when cold, hot or nearly empty, whatever its age.
inline constexpr double kLimitLeastSocPercent = 50.0;
inline constexpr double kLimitLeastC = 15.0;
inline constexpr double kLimitMostC = 35.0;

// The battery's entries of the fault tables: its own faults, and those of
// the battery-management system that speaks for it. A fault seen again
// within kFaultGapSeconds is the same episode: rows show a fault only
// after its record, some rows of each second not.
inline constexpr std::int64_t kFaultGapSeconds = 10;
bool isBatteryFault(const FaultEntry& entry);

struct BatteryFaultEpisodes {
    std::string name;  // as "Fault Description" lists it
    std::uint32_t episodes = 0;
};

struct LogUsage {
    double kWhOut = 0.0;  // the battery giving power
    double kWhIn = 0.0;   // taking it in: regeneration, or a charge
    double ahOut = 0.0;   // discharge current
    double ahIn = 0.0;    // charging current
    std::uint64_t secondsAbove45 = 0;
    std::uint64_t secondsAbove55 = 0;
    // A charge: seconds of charging current with the battery below 0 C, and
    // above 45 C (a ride's regeneration is not counted).
    std::uint64_t coldChargingSeconds = 0;
    std::uint64_t hotChargingSeconds = 0;
    std::uint32_t deepDischarges = 0;  // episodes: each stretch of deep seconds once
    bool deepAtStart = false;          // the first battery reading was deep: maybe the last log's episode
    bool deepAtEnd = false;            // an episode still open at the end
    std::optional<double> lowestSoc;
    std::optional<double> lowestCellVolts;
    std::optional<double> firstSoc;  // of the first and the last second with a battery reading
    std::optional<double> lastSoc;
    // A ride: the mean discharge current limit over its seconds at
    // comparable conditions, and how many there were.
    std::optional<double> currentLimitA;
    std::uint64_t limitSeconds = 0;
    std::optional<double> lowestInsulationKohm;       // model 0, the lowest its records held
    std::vector<BatteryFaultEpisodes> batteryFaults;  // in order of first appearance
};

class UsageBuilder final : public ride::RideConsumer {
public:
    explicit UsageBuilder(bool charge) : charge_(charge) {}

    void begin(std::span<const columns::Column> columns) override;
    RecordsHeld recordsRead() const override;
    bool readsTotals() const override { return false; }
    void row(const ride::RideRow& row) override;
    void end(LogOutcome how) override;

    const LogUsage& result() const { return usage_; }

private:
    enum Quantity : std::size_t { kPower, kCurrent, kMaxTemp, kSoc, kLowCell, kMinTemp, kLimit, kCount };
    void close(const ride::SecondMeans::Second& second);
    void takeFaults(const ride::RideRow& row);

    bool charge_;
    LogUsage usage_;
    std::vector<std::size_t> columns_;  // by Quantity; kNoColumn when the model has none
    std::size_t insulation_ = kNoColumn;
    RecordsHeld needs_ = 0;
    ride::SecondMeans seconds_{kCount};
    std::int64_t second_ = 0;
    bool deep_ = false;           // an episode is open
    double deepLowestSoc_ = 0.0;  // of the open episode
    bool anyDeep_ = false;        // a second with a battery reading came
    bool read_ = false;           // last_ holds the values of the last battery record
    std::array<std::optional<double>, kCount> last_{};
    double limitSum_ = 0.0;
    struct FaultSeen {
        const FaultEntry* entry;
        std::uint32_t episodes;
        std::int64_t lastSecond;
    };
    std::vector<FaultSeen> faults_;

    static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
};

}  // namespace strovik::health
