#pragma once
// The health figures of one log: what a charge says of the pack's capacity
// and balance, what a ride says of its resistance, balance under load and
// use of energy. Taken from the rows' values second by second (a second
// counts once, its value the mean of its rows), in the same single read
// that can feed the ride book's summary.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/health/line_fit.hpp"
#include "core/health/usage_history.hpp"
#include "core/ride/ride_rows.hpp"
#include "core/ride/second_means.hpp"

namespace strovik::health {

enum class HealthKind : std::uint8_t { Ride, Charge };

// A charge raises the state of charge by at least this many points before
// its capacity is estimated: below it the whole percents of the state of
// charge make the estimate too coarse.
inline constexpr double kLeastSocRise = 20.0;
// A ride's current spans at least this many amperes before its resistance
// is estimated: below it the voltage's steps swamp the slope.
inline constexpr double kLeastCurrentSpan = 50.0;
// Discharge current from which the pack counts as under load.
inline constexpr double kLoadAmps = 50.0;
// No motorcycle reaches this odometer: a reading above it (or below 0, or
// not a number) is a damaged value, not a distance.
inline constexpr double kMostOdometerMiles = 1'000'000.0;

struct WeakestModule {
    int module = 0;      // from 1
    double bySoc = 0.0;  // state-of-charge points below the mean of the others
};

struct LogHealth {
    HealthKind kind = HealthKind::Ride;
    LogOutcome end = LogOutcome::Ok;
    std::string start;                         // "Timestamp" of the first row
    std::optional<std::int64_t> startSeconds;  // on the log's clock
    std::optional<int> model;                  // the vehicle model it is read with
    std::optional<double> odometerMiles;       // the first positive one, as "Trip Miles" starts from
    std::optional<double> distanceMiles;       // "Trip Miles" of the last row, when positive
    std::uint64_t batterySeconds = 0;          // seconds with battery data

    // A charge.
    std::optional<double> chargeAh;
    std::optional<double> energyChargedKWh;
    std::optional<double> socStart;
    std::optional<double> socEnd;
    std::optional<double> capacityAh;
    std::optional<double> endImbalanceMv;
    std::optional<double> maxChargeTempC;
    std::optional<double> minChargeTempC;

    // A ride.
    std::optional<double> resistanceMohm;
    std::optional<double> sagAt100AVolts;
    std::optional<double> maxImbalanceMv;  // under load
    std::optional<double> efficiencyWhPerMile;

    // Both: the module lowest at the end of the log, where one is lower.
    std::optional<WeakestModule> weakest;
    // How the log used the pack.
    LogUsage usage;

    // Why figures are missing or doubtful, for a person to read ("" when
    // nothing is); each reason once, "; " between them.
    std::string note;
    // The log held values no pack can have: its figures stay out of the
    // stick's trends and miles.
    bool implausible = false;
    void addNote(std::string_view why, bool outOfBounds);
};

class HealthBuilder final : public ride::RideConsumer {
public:
    explicit HealthBuilder(HealthKind kind) : usage_(kind == HealthKind::Charge) { health_.kind = kind; }

    void begin(std::span<const columns::Column> columns) override;
    void row(const ride::RideRow& row) override;
    void lastRow(const ride::RideRow& row) override;
    void end(LogOutcome how) override;

    const LogHealth& result() const { return health_; }

private:
    // The quantities a second's rows share out (ride::SecondMeans).
    enum Quantity : std::size_t { kCurrent, kPower, kSoc, kImbalance, kMaxTemp, kMinTemp, kPackVolts, kCount };
    void take(const ride::RideRow& row);
    // A column's number in the row; 0 for an empty cell.
    static double numberIn(const ride::RideRow& row, std::size_t column);
    void close(const ride::SecondMeans::Second& second);
    void checkOdometer(double miles);
    void endCharge();
    void endRide();

    LogHealth health_;
    UsageBuilder usage_;  // in the same reading
    std::size_t current_ = kNoColumn;
    std::size_t volts_ = kNoColumn;
    std::size_t power_ = kNoColumn;
    std::size_t soc_ = kNoColumn;
    std::size_t imbalance_ = kNoColumn;
    std::size_t maxTemp_ = kNoColumn;
    std::size_t minTemp_ = kNoColumn;
    std::size_t odometer_ = kNoColumn;
    std::vector<std::size_t> moduleSoc_;
    std::vector<std::size_t> cells_;  // every cell's volts, module by module
    RecordsHeld batteryNeeds_ = 0;    // what a battery column needs
    ride::SecondMeans seconds_{kCount};
    std::string stamp_;  // of the row before, and its second
    std::int64_t second_ = 0;
    double packVolts_ = 0.0;  // the cells' sum of the last battery record
    bool anyRow_ = false;
    bool anyBattery_ = false;
    double chargeAs_ = 0.0;     // ampere-seconds in
    double dischargeAs_ = 0.0;  // ampere-seconds out
    std::uint64_t batteryRows_ = 0;
    std::optional<double> highestSoc_;
    std::optional<double> badOdometer_;  // the first odometer no bike can show
    double netKWs_ = 0.0;                // kilowatt-seconds out, less those back in
    double chargedKWs_ = 0.0;
    std::size_t tripMiles_ = kNoColumn;
    double drawnAh_ = 0.0;
    PlaneFit fit_;  // pack volts against discharge amperes, the charge drawn held
    static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
};

}  // namespace strovik::health
