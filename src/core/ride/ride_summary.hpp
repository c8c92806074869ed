#pragma once
// The figures of one log, from the values of its CSV's columns and its
// clock. A value counts only in rows where the log held a record of its kind (a zero
// before the first battery record is no state of charge). What adds up
// over time counts each second with rows once, at the mean of its rows
// (SecondMeans): the CSV's running energy totals count every row as a
// second, which a log of four rows a second would make four times too
// much. A ride and a charge have figures of their own; a log without rows
// has none.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/ride/fault_episodes.hpp"
#include "core/ride/ride_rows.hpp"
#include "core/ride/second_means.hpp"

namespace strovik::ride {

enum class RideKind : std::uint8_t { Ride, Charge };

// Texts as shown: numbers without padding, empty where the log gives none.
struct RideSummary {
    LogOutcome end = LogOutcome::Ok;  // Damaged: the figures cover the rows before the damage
    std::uint64_t rows = 0;
    std::string start;                            // "Timestamp" of the first row
    std::string endTime;                          // of the last row
    std::optional<std::int64_t> durationSeconds;  // when both time stamps can be read
    // A ride.
    std::string distance;      // last "Trip Miles"
    std::string topSpeed;      // largest "Speed (MPH)"
    std::string averageSpeed;  // mean "Speed (MPH)" of the rows above 0, each weighted by its second
    std::string energy;        // Energy Used: each row's power where it gives power, times its share of its second
    std::string regen;         // each row's power taken in, positive, times its share of its second
    std::string efficiency;    // (energy - regen) per mile, Wh, from 0.1 mile on
    // A charge.
    std::string energyCharged;     // as regen: each row's power taken in, times its share of its second
    std::string chargeAh;          // sum over seconds of the charging current / 3600
    std::string chargeSeconds;     // seconds with charging current
    std::string peakChargePower;   // largest power taken in by a row
    std::string capacityEstimate;  // chargeAh x 100 / the rise of the state of charge, from 20 points on
    // Both.
    std::string socStart;        // "Korvel Min SOC(%)" of the first row with battery data
    std::string socEnd;          // of the last
    std::string maxBatteryTemp;  // largest "Battery Max. Temperature (C)"
    // A ride.
    std::string maxMotorTemp;       // largest "Motor Temperature (C)"
    std::string maxControllerTemp;  // largest "Motor Controller Temperature (C)"
    std::string minCell;            // smallest "Low Cell Volts"
    std::string maxImbalance;       // largest "Cell Imbalance (mV)"
    // A charge.
    std::string endImbalance;       // "Cell Imbalance (mV)" of the last row with battery data
    std::string minCellAtEnd;       // "Low Cell Volts" of it
    std::string maxChargerTemp;     // largest Eltek charger temperature, where the model has the charger record
    std::vector<FaultName> faults;  // distinct fault entries, in order of first appearance
};

// The summary with the other kind's figures emptied.
RideSummary figuresOf(RideSummary summary, RideKind kind);

// The figures of the kind as label and text, in display order; texts are
// empty where the log gives no value. The damage, if any, is the first line.
std::vector<std::pair<std::string, std::string>> summaryFigures(const RideSummary& summary,
                                                                RideKind kind = RideKind::Ride);

// Which figures a summary holds.
enum class SummaryFigures : std::uint8_t {
    All,
    // What a picture's heading shows: the times, rows, distance, top speed,
    // energy and faults; the temperatures and cells stay empty.
    Heading,
};

class RideSummaryBuilder final : public RideConsumer {
public:
    explicit RideSummaryBuilder(std::size_t maxEpisodes = FaultEpisodeBuilder::kDefaultMaxEpisodes,
                                SummaryFigures figures = SummaryFigures::All);
    RideSummaryBuilder(const RideSummaryBuilder&) = delete;
    RideSummaryBuilder& operator=(const RideSummaryBuilder&) = delete;

    void begin(std::span<const columns::Column> columns) override;
    RecordsHeld recordsRead() const override { return recordsRead_; }
    bool readsTotals() const override { return false; }
    void row(const RideRow& row) override;
    void lastRow(const RideRow& row) override;
    void end(LogOutcome how) override;

    const RideSummary& result() const { return summary_; }
    const FaultEpisodeList& episodes() const { return faults_.result(); }

private:
    // A row as the columns read it: its records asked for once.
    struct RowAt {
        const RideRow& row;
        std::uint64_t number;  // 1-based
        RecordsHeld held;
        RecordsHeld changed;
    };
    // A numeric column, its values read only when the row holds its
    // record; a value is not even asked for when its record did not change
    // since the row it was read in.
    struct Column {
        std::size_t index = columns::kNoColumn;
        RecordsHeld needs = 0;
        bool repeats = false;  // columns::Column::repeatsWithRecords
        // The last value read, field by field (copying an optional whole
        // stalled on its flag byte at every row).
        bool hasLast = false;
        double last = 0.0;
        int lastDecimals = 0;
        std::uint64_t readInRow = 0;  // 1-based; 0: not yet
        bool found() const { return index != columns::kNoColumn; }
        // Whether the row has a value of the column; it is then `last`. An
        // optional returned at every row stalled on its flag byte. Inline:
        // a dozen calls a row cost a tenth of the book's instructions.
        bool read(const RowAt& at) {
            if (!found() || (at.held & needs) != needs) return false;
            const bool unchanged = repeats && readInRow + 1 == at.number && (at.changed & needs) == 0;
            if (readInRow != at.number && !unchanged) {
                const std::optional<columns::Number> read = at.row.number(index);
                hasLast = read.has_value();
                if (hasLast) {
                    last = read->value;
                    lastDecimals = read->decimals;
                }
            }
            readInRow = at.number;
            return hasLast;
        }
        std::optional<double> value(const RowAt& at) { return read(at) ? std::optional<double>(last) : std::nullopt; }
        // The last value read, as the CSV prints it, without its padding.
        std::string text() const;
    };
    // A running extreme of one column, made into its printed text once the
    // rows ended (a battery's falling lowest cell set a new one every few
    // rows).
    struct Extreme {
        Column* column = nullptr;
        bool largest = true;
        std::string* text = nullptr;
        std::optional<double> value;
        int decimals = 0;  // as the column printed the extreme
        void take(const RowAt& at);
        void finish() const;
    };
    enum Quantity : std::size_t { kPower, kCurrent, kMovingSpeed, kQuantities };

    void takeSecond(const SecondMeans::Second& second);
    void finishFigures();

    RideSummary summary_;
    FaultEpisodeBuilder faults_;
    SummaryFigures figures_;
    Column speed_, tripMiles_, power_, current_, soc_, batteryTemp_, motorTemp_, controllerTemp_, lowCell_, imbalance_,
        chargerPrimary_, chargerSecondary_;
    std::vector<Extreme> extremes_;
    RecordsHeld recordsRead_ = 0;  // what the faults and the found columns need
    std::optional<double> maxChargerTemp_;
    std::optional<double> peakChargeKw_;
    SecondMeans seconds_{kQuantities};
    std::int64_t second_ = 0;
    std::optional<std::int64_t> startSeconds_, endSeconds_;
    std::optional<double> distanceMiles_, socStart_, socEnd_;
    // Sums over seconds.
    double energyUsedKwh_ = 0.0, energyTakenKwh_ = 0.0, chargeAh_ = 0.0;
    double movingSpeedSum_ = 0.0, movingWeight_ = 0.0;
    std::uint64_t chargeSeconds_ = 0;
    bool hasPower_ = false, hasCurrent_ = false;
};

}  // namespace strovik::ride
