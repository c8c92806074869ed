#include "core/ride/ride_summary.hpp"

#include <algorithm>

#include "core/ride/cell_values.hpp"

namespace strovik::ride {

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

std::vector<std::pair<std::string, std::string>> summaryFigures(const RideSummary& s) {
    std::vector<std::pair<std::string, std::string>> figures;
    if (s.end == LogEnd::Damaged) figures.emplace_back("Log", "damaged: the figures cover the rows before the damage");
    if (s.end == LogEnd::Unreadable) figures.emplace_back("Log", "could not be opened or is empty");
    const std::string duration = s.durationSeconds ? std::to_string(*s.durationSeconds) : std::string();
    std::string faults;
    for (const std::string& f : s.faults) faults += (faults.empty() ? "" : "\n") + f;
    figures.emplace_back("Start", s.start);
    figures.emplace_back("End", s.endTime);
    figures.emplace_back("Duration (s)", duration);
    figures.emplace_back("Rows", std::to_string(s.rows));
    figures.emplace_back("Distance (mi)", s.distance);
    figures.emplace_back("Top Speed (MPH)", s.topSpeed);
    figures.emplace_back("Energy (kWh)", s.energy);
    figures.emplace_back("Regen (kWh)", s.regen);
    figures.emplace_back("SOC Start (%)", s.socStart);
    figures.emplace_back("SOC End (%)", s.socEnd);
    figures.emplace_back("Max Battery Temp (C)", s.maxBatteryTemp);
    figures.emplace_back("Max Motor Temp (C)", s.maxMotorTemp);
    figures.emplace_back("Max Controller Temp (C)", s.maxControllerTemp);
    figures.emplace_back("Min Cell (V)", s.minCell);
    figures.emplace_back("Max Imbalance (mV)", s.maxImbalance);
    figures.emplace_back("Faults", faults);
    return figures;
}

void RideSummaryBuilder::Extreme::take(const RowCells& cells) {
    if (column == kNone) return;
    const std::string_view cell = cells.cell(column);
    if (value && cell == lastCell) return;
    lastCell.assign(cell);
    const std::optional<double> v = cellNumber(cell);
    if (!v) return;
    // The first of equal extremes keeps its text.
    if (!value || (largest ? *v > *value : *v < *value)) {
        value = v;
        text->assign(trimmedCell(cell));
    }
}

void RideSummaryBuilder::Last::take(const RowCells& cells) {
    if (column != kNone) text->assign(trimmedCell(cells.cell(column)));
}

std::vector<std::size_t> RideSummaryBuilder::begin(std::span<const ColumnInfo> columns) {
    summary_ = {};
    std::vector<std::size_t> wanted = faults_.begin(columns);
    timestampColumn_ = findColumn(columns, "Timestamp");
    socColumn_ = findColumn(columns, "Korvel Min SOC(%)");
    RideSummary& s = summary_;
    extremes_ = {
        {findColumn(columns, "Speed (MPH)"), true, {}, &s.topSpeed, {}},
    };
    if (figures_ == SummaryFigures::All) {
        extremes_.push_back({findColumn(columns, "Battery Max. Temperature (C)"), true, {}, &s.maxBatteryTemp, {}});
        extremes_.push_back({findColumn(columns, "Motor Temperature (C)"), true, {}, &s.maxMotorTemp, {}});
        extremes_.push_back(
            {findColumn(columns, "Motor Controller Temperature (C)"), true, {}, &s.maxControllerTemp, {}});
        extremes_.push_back({findColumn(columns, "Low Cell Volts"), false, {}, &s.minCell, {}});
        extremes_.push_back({findColumn(columns, "Cell Imbalance (mV)"), true, {}, &s.maxImbalance, {}});
    }
    lasts_ = {
        {timestampColumn_, &s.endTime},
        {findColumn(columns, "Trip Miles"), &s.distance},
        {findColumn(columns, "Total Energy (kWh)"), &s.energy},
        {findColumn(columns, "Total Regen Energy (kWh)"), &s.regen},
        {socColumn_, &s.socEnd},
    };
    for (const Extreme& e : extremes_) wanted.push_back(e.column);
    for (const Last& l : lasts_) wanted.push_back(l.column);
    std::erase(wanted, kNone);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    return wanted;
}

void RideSummaryBuilder::row(const RowCells& cells) {
    if (summary_.rows++ == 0) {
        if (timestampColumn_ != kNone) summary_.start.assign(cells.cell(timestampColumn_));
        if (socColumn_ != kNone) summary_.socStart.assign(trimmedCell(cells.cell(socColumn_)));
    }
    faults_.row(cells);
    for (Extreme& e : extremes_) e.take(cells);
}

void RideSummaryBuilder::lastRow(const RowCells& cells) {
    for (Last& l : lasts_) l.take(cells);
}

void RideSummaryBuilder::end(LogEnd how) {
    faults_.end(how);
    summary_.end = how;
    summary_.faults = faults_.result().faults;
    if (summary_.rows > 0) {
        const auto first = timestampSeconds(summary_.start);
        const auto last = timestampSeconds(summary_.endTime);
        if (first && last) summary_.durationSeconds = *last - *first;
    }
}

}  // namespace strovik::ride
