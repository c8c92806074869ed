#pragma once
// The summary of one log, each figure taken from the cells of its CSV:
// start and end, duration, rows, distance, top speed, energy, regen, state
// of charge at both ends, the hottest battery, motor and controller, the
// lowest cell, the largest imbalance, and the faults it showed. Figures are
// the cells' texts (padding aside); a log without rows has none.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/ride/fault_episodes.hpp"
#include "core/ride/row_cells.hpp"

namespace strovik::ride {

struct RideSummary {
    LogEnd end = LogEnd::Complete;  // Damaged: the figures cover the rows before the damage
    std::uint64_t rows = 0;
    std::string start;                            // "Timestamp" of the first row
    std::string endTime;                          // of the last row
    std::optional<std::int64_t> durationSeconds;  // when both time stamps can be read
    std::string distance;                         // last "Trip Miles"
    std::string topSpeed;                         // largest "Speed (MPH)"
    std::string energy;                           // last "Total Energy (kWh)"
    std::string regen;                            // last "Total Regen Energy (kWh)"
    std::string socStart;                         // first "Korvel Min SOC(%)"
    std::string socEnd;                           // last
    std::string maxBatteryTemp;                   // largest "Battery Max. Temperature (C)"
    std::string maxMotorTemp;                     // largest "Motor Temperature (C)"
    std::string maxControllerTemp;                // largest "Motor Controller Temperature (C)"
    std::string minCell;                          // smallest "Low Cell Volts"
    std::string maxImbalance;                     // largest "Cell Imbalance (mV)"
    std::vector<std::string> faults;              // distinct fault entries, in order of first appearance
};

// The figures as label and text, in display order; texts are empty where
// the log gives no value. The damage, if any, is the first line.
std::vector<std::pair<std::string, std::string>> summaryFigures(const RideSummary& summary);

// Which figures a summary holds.
enum class SummaryFigures : std::uint8_t {
    All,
    // What a picture's heading shows: the times, rows, distance, top speed,
    // energy and faults; the temperatures, cells and imbalance stay empty.
    Heading,
};

class RideSummaryBuilder final : public RowConsumer {
public:
    explicit RideSummaryBuilder(std::size_t maxEpisodes = FaultEpisodeBuilder::kDefaultMaxEpisodes,
                                SummaryFigures figures = SummaryFigures::All)
        : faults_(maxEpisodes), figures_(figures) {}
    RideSummaryBuilder(const RideSummaryBuilder&) = delete;
    RideSummaryBuilder& operator=(const RideSummaryBuilder&) = delete;

    std::vector<std::size_t> begin(std::span<const ColumnInfo> columns) override;
    void row(const RowCells& cells) override;
    void lastRow(const RowCells& cells) override;
    void end(LogEnd how) override;

    const RideSummary& result() const { return summary_; }
    const FaultEpisodeList& episodes() const { return faults_.result(); }

private:
    // A running extreme of one numeric column, kept as its cell text.
    struct Extreme {
        std::size_t column = static_cast<std::size_t>(-1);
        bool largest = true;
        std::optional<double> value;
        std::string* text = nullptr;
        std::string lastCell;  // a cell like the row before's cannot be a new extreme
        void take(const RowCells& cells);
    };
    struct Last {
        std::size_t column = static_cast<std::size_t>(-1);
        std::string* text = nullptr;
        void take(const RowCells& cells);
    };

    RideSummary summary_;
    FaultEpisodeBuilder faults_;
    SummaryFigures figures_;
    std::size_t timestampColumn_ = static_cast<std::size_t>(-1);
    std::size_t socColumn_ = static_cast<std::size_t>(-1);
    std::vector<Extreme> extremes_;
    std::vector<Last> lasts_;
};

}  // namespace strovik::ride
