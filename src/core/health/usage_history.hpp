#pragma once
// How a log used the pack, beside its health: the energy and charge that
// went out of the battery and into it, the time it spent hot, and the
// times it was run nearly empty. Taken from the same rows as the health
// figures, second by second, each row weighing its share of its second
// and split by its own sign (a second that both gives and takes keeps
// both).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/ride/ride_rows.hpp"
#include "core/ride/second_means.hpp"

namespace strovik::health {

// A battery hotter than these counts toward the time at high temperature.
inline constexpr double kWarmC = 45.0;
inline constexpr double kHotC = 55.0;
// A deep discharge: the pack's lowest module state of charge at or below
// this, or a cell below kDeepCellVolts.
inline constexpr double kDeepSocPercent = 5.0;
inline constexpr double kDeepCellVolts = 3.0;

struct LogUsage {
    double kWhOut = 0.0;  // the battery giving power
    double kWhIn = 0.0;   // taking it in: regeneration, or a charge
    double ahOut = 0.0;   // discharge current
    double ahIn = 0.0;    // charging current
    std::uint64_t secondsAbove45 = 0;
    std::uint64_t secondsAbove55 = 0;
    std::uint32_t deepDischarges = 0;  // episodes: each stretch of deep seconds once
    std::optional<double> lowestSoc;
    std::optional<double> lowestCellVolts;
};

class UsageBuilder final : public ride::RideConsumer {
public:
    void begin(std::span<const columns::Column> columns) override;
    RecordsHeld recordsRead() const override;
    bool readsTotals() const override { return false; }
    void row(const ride::RideRow& row) override;
    void end(LogOutcome how) override;

    const LogUsage& result() const { return usage_; }

private:
    enum Quantity : std::size_t { kPower, kCurrent, kMaxTemp, kSoc, kLowCell, kCount };
    void close(const ride::SecondMeans::Second& second);

    LogUsage usage_;
    std::vector<std::size_t> columns_;  // by Quantity; kNoColumn when the model has none
    RecordsHeld needs_ = 0;
    ride::SecondMeans seconds_{kCount};
    std::int64_t second_ = 0;
    bool deep_ = false;  // the second before was deep
    bool read_ = false;  // last_ holds the values of the last battery record
    std::array<std::optional<double>, kCount> last_{};

    static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
};

}  // namespace strovik::health
