/*
 * Turns a log row into the texts of its CSV cells, for whole column groups through format or for
 * single columns through cell. Taking a row lays the columns out again when the model changed,
 * numbers the battery record and adds its power to the energy totals. A request for a cell then
 * maps the column to its part, brings that part up to date from its caches, and finds the cell
 * within the part's text. start must come before cell, and PartId, places_ and groupOfPart must
 * keep one common order.
 */
#include "core/csv/row_cells.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/csv/column_groups.hpp"
#include "core/csv/number_format.hpp"

namespace strovik {

namespace {

using columns::ColumnId;

// Right only for ids whose enum value is also their column index. The position of AimLcdSpeed
// depends on the model, so layOut asks indexOf for it.
std::size_t at(ColumnId id) { return static_cast<std::size_t>(id); }

constexpr std::size_t kModuleColumn = columns::kFixedColumns;

CellKind cellKind(const columns::Column& column) { return column.numeric() ? CellKind::Number : CellKind::Text; }

}  // namespace

// Reads the same column model as layOut, so for an equal model and module count a Cell's column
// indexes this list.
std::vector<ColumnTitle> columnTitles(int model, std::uint8_t moduleColumns) {
    std::vector<ColumnTitle> titles;
    for (columns::Column& column : columns::columnModel(model, moduleColumns))
        titles.push_back({std::move(column.title), cellKind(column), column.group});
    return titles;
}

namespace {

// Cells from `pos`, each ending at its comma, found `count` at a time into
// `spans`. Cells are short: a plain scan beats a library search per cell.
template <class Spans>
std::size_t findTrailing(std::string_view text, Spans& spans, std::size_t pos, std::size_t count) {
    // From 0 with a count of 2, "ab,c," gives {0, 2} and {3, 4} and returns 5, the start of
    // whatever follows. When the text runs out the cell ends at the text's size, and the position
    // returned is one past that, so a caller that goes on must clamp it.
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != ',') ++end;
        spans.push_back({pos, end});
        pos = end + 1;
    }
    return pos;
}

ColumnGroup groupOfPart(std::size_t part) {
    using G = ColumnGroup;
    // Indexed by PartId: a part added or moved there needs the same change here, in places_ and in
    // kParts.
    constexpr std::array<G, 18> groups = {
        G::Vin,
        G::Timestamp,
        G::Fault,
        G::DriveController,
        G::DriveController,
        G::DriveController,
        G::DriveController,
        G::BatteryPack,
        G::BatteryPack,
        G::BatteryPack,
        G::BatteryPack,
        G::BatteryPack,
        G::BatteryPack,
        G::BatteryPack,
        G::BatteryPack,
        G::BatteryModules,
        G::Charger,
        G::ModuleMonitors,
    };
    return groups[part];
}

}  // namespace

void RowCells::layOut(int model) {
    kinds_.clear();
    for (const columns::Column& column : columns::columnModel(model, moduleColumns_))
        kinds_.push_back(cellKind(column));
    // Without charger columns the monitors follow the battery modules directly, so their start is
    // counted back from the end. If there were 5 attributes, 240 columns with 8 modules would put
    // it at 240 - 40 = 200. The module count is then whatever lies between the fixed columns and
    // that start.
    const bool hasCharger = columns::indexOf(ColumnId::AimLcdSpeed, model) != columns::kNoColumn;
    const std::size_t charger = hasCharger ? columns::indexOf(ColumnId::AimLcdSpeed, model)
                                           : kinds_.size() - columns::kMonitorAttributes * moduleColumns_;
    const std::size_t modules = charger - kModuleColumn;
    const std::size_t chargerCells = hasCharger ? columns::kChargerColumns : 0;
    const std::size_t monitors = charger + chargerCells;
    // One entry per PartId, in column order, which is what lets format emit ascending columns. The
    // fault entry's count has to equal the 4 + 1 + 8 = 13 cells formatFault finds. The module text
    // has no comma after its last cell; the charger and monitor texts put a comma before each cell
    // instead.
    places_ = {{
        {0, 1, false, true},  // the VIN, quoted with its commas
        {1, 1},
        {at(ColumnId::FaultMark), at(ColumnId::Speed) - at(ColumnId::FaultMark)},
        {at(ColumnId::Speed), 2},
        {at(ColumnId::EstimatedRange), 3},
        {at(ColumnId::MotorVoltage), 4},
        {at(ColumnId::Odometer), 2},
        {at(ColumnId::KorvelMinSoc), 5},
        {at(ColumnId::Debug1), 6},
        {at(ColumnId::TotalEnergy), 1},
        {at(ColumnId::TotalRegenEnergy), 1},
        {at(ColumnId::MaxDischargeCurrent), 12},
        {at(ColumnId::HighCellNum), 5},
        {at(ColumnId::ModuleInterbalanceActive), 7},
        {at(ColumnId::InsulationResistance), 1},
        {kModuleColumn, modules, false, true},
        {charger, chargerCells, true, true},
        {monitors, columns::kMonitorAttributes * moduleColumns_, true, true},
    }};
    // The entries must cover the layout without gaps: a column outside them would keep 0 and be
    // looked up in the VIN part.
    partOf_.assign(kinds_.size(), 0);
    for (std::size_t p = 0; p < kParts; ++p)
        for (std::size_t i = 0; i < places_[p].count; ++i)
            partOf_[places_[p].firstColumn + i] = static_cast<std::uint8_t>(p);
    layoutModel_ = model;
    checked_.fill(0);
}

void RowCells::start(const RowSnapshot& row) {
    if (row.model != layoutModel_) layOut(row.model);
    row_ = &row;
    ++rowCount_;
    // The battery record is compared on every row, even if no battery cell is wanted, because the
    // totals need its power.
    const BatteryInput& battery = battery_.get(
        [&](BatteryInput& input) {
            // Counts from 1, so a new part, whose source is 0, never passes for current.
            input.generation = ++batteryGenerations_;
            input.power = batteryPower(row.entry.bmsInfo);
        },
        row.entry.bmsInfo, row.model);
    // Runs once per row taken, whether or not the record changed. Calling start and then format on
    // the same row would add its energy twice.
    accumulateEnergy(totals_, battery.power);
}

// The fault marks, the description (which may hold commas) and the
// measurements, all found as the text is made.
void RowCells::formatFault(Part& part, const RowSnapshot& row) {
    const LogEntry& entry = row.entry;
    writeFaultMarkColumns(part.text, entry.faultInfo, entry.dmcInfo);
    findTrailing(part.text, part.spans, 0, 4);
    const std::size_t begin = part.text.size();
    part.text.append(faultDescription_.get(entry.faultInfo, entry.dmcInfo, row.model));
    // The description brings its own closing comma, which the - 1 leaves out. After 8 characters
    // of marks, "x,y," makes the text 12 long and gives the span {8, 11}, inner comma included.
    part.spans.push_back({begin, part.text.size() - 1});
    const std::size_t measurements = part.text.size();
    writeFaultMeasurementColumns(part.text, entry.faultInfo);
    findTrailing(part.text, part.spans, measurements, 8);
}

// Interbalancing marks, firmware, hardware, high voltage, customer code,
// intrabalancing marks, modules present. The customer code's bytes may
// hold commas, so the cells after it are found from the end.
void RowCells::findIdentity(const Part& part) {
    const std::string_view text = part.text;
    part.spans.clear();
    // In "1,2,3,4,a,b,5,6," the first four cells end before position 8. The last comma is at 15
    // and the two before it at 13 and 11, so the code is [8, 11), "a,b", followed by "5" and "6".
    const std::size_t codeBegin = findTrailing(text, part.spans, 0, 4);
    const std::size_t lastComma = text.size() - 1;
    const std::size_t exists = text.rfind(',', lastComma - 1);
    const std::size_t intrabalance = text.rfind(',', exists - 1);
    part.spans.push_back({codeBegin, intrabalance});
    part.spans.push_back({intrabalance + 1, exists});
    part.spans.push_back({exists + 1, lastComma});
}

// For texts this object writes itself: an equal source number means the text still stands,
// otherwise it is emptied and written anew.
template <class Write>
void RowCells::remake(Part& part, std::uint64_t source, const Write& write) {
    if (part.source == source) return;
    part.clear();
    write(part.text);
    part.source = source;
}

// A kept text of a shared cache; the cells found in it stay while it does.
bool RowCells::remakeFrom(Part& part, std::uint64_t source, const std::string& text) {
    if (part.source == source) return false;
    // Noted even when the text turns out equal, so that the next request stops at the number and
    // the spans already found are kept.
    part.source = source;
    if (part.text == text) return false;
    part.text = text;
    part.spans.clear();
    return true;
}

std::uint64_t RowCells::dmcGeneration() {
    // Four parts depend on the drive-controller record; the row count makes the first of them do
    // the comparison and the others reuse its number.
    if (dmcChecked_ != rowCount_) {
        dmcChecked_ = rowCount_;
        const RowSnapshot& row = *row_;
        dmc_.get([&](Generation& g) { g.number = ++dmcGenerations_; }, row.entry.dmcInfo, row.tripStartOdometer);
    }
    return dmc_.value().number;
}

const RowCells::Part& RowCells::current(PartId id) {
    const Part& part = currentPart(id);
    // Kept so that cell can return to this part within the row without going through the switch.
    currentParts_[static_cast<std::size_t>(id)] = &part;
    return part;
}

const RowCells::Part& RowCells::currentPart(PartId id) {
    const auto at = static_cast<std::size_t>(id);
    // Taken before the mark is set, so it tells whether an earlier request in this row already
    // compared the VIN, fault, charger or monitor source.
    const bool checked = checked_[at] == rowCount_;
    checked_[at] = rowCount_;
    const RowSnapshot& row = *row_;
    const LogEntry& entry = row.entry;
    const BmsInfo& bms = entry.bmsInfo;
    const std::uint64_t battery = battery_.value().generation;
    switch (id) {
        case PartId::Vin:
            if (checked) return vin_.value();
            return vin_.get([&](Part& part) { appendCsvText(part.text, row.vin); }, row.vin);
        case PartId::Fault:
            if (checked) return fault_.value();
            return fault_.get([&](Part& part) { formatFault(part, row); }, entry.faultInfo, entry.dmcInfo, row.model);
        case PartId::DmcMotion:
            remake(motion_, dmcGeneration(), [&](std::string& text) { writeDmcMotionColumns(text, entry.dmcInfo); });
            return motion_;
        case PartId::DmcRange:
            // Tested here as well as in remakeFrom, because the argument would otherwise ask the
            // shared cache for its text before the numbers were compared. The other shared texts
            // below do the same.
            if (const std::uint64_t dmc = dmcGeneration(); range_.source != dmc)
                remakeFrom(range_, dmc, dmcRuns_.range(entry.dmcInfo));
            return range_;
        case PartId::DmcPower:
            remake(dmcPower_, dmcGeneration(), [&](std::string& text) { writeDmcPowerColumns(text, entry.dmcInfo); });
            return dmcPower_;
        case PartId::DmcOdometer:
            if (const std::uint64_t dmc = dmcGeneration(); odometer_.source != dmc)
                remakeFrom(odometer_, dmc, dmcRuns_.odometer(entry.dmcInfo, row.tripStartOdometer));
            return odometer_;
        case PartId::BatteryStatus:
            if (status_.source != battery) remakeFrom(status_, battery, batteryParts_.status(bms));
            return status_;
        case PartId::BatteryPower:
            remake(power_, battery, [&](std::string& text) { writeBatteryPowerColumns(text, bms, row.model); });
            return power_;
        case PartId::BatteryLimits:
            if (limits_.source != battery) remakeFrom(limits_, battery, batteryParts_.limits(bms));
            return limits_;
        case PartId::BatteryCells:
            remake(cellTexts_, battery, [&](std::string& text) { writeBatteryCellColumns(text, bms, row.model); });
            return cellTexts_;
        case PartId::BatteryIdentity:
            // All seven spans are found at once when the text changes. Left to cellOf, a comma
            // within the customer code would split it.
            if (identity_.source != battery && remakeFrom(identity_, battery, batteryParts_.identity(bms, row.model)))
                findIdentity(identity_);
            return identity_;
        case PartId::Insulation:
            remake(insulation_, battery, [&](std::string& text) { writeInsulationColumn(text, bms); });
            return insulation_;
        case PartId::Modules:
            remake(modules_, battery, [&](std::string& text) { writeBatteryModuleColumns(text, bms, row.model); });
            return modules_;
        case PartId::Charger:
            if (checked) return charger_.value();
            return charger_.get([&](Part& part) { writeChargerColumns(part.text, entry.aimInfo); }, entry.aimInfo);
        case PartId::Monitors:
            if (!checked) {
                // Fetched before layouts() is read, so the count belongs to this text.
                const std::string& text = monitors_.get(entry.pmsInfo, row.highestModuleNumber, moduleColumns_);
                remakeFrom(monitorCells_, monitors_.layouts(), text);
            }
            return monitorCells_;
        case PartId::Timestamp:
        case PartId::Energy:
        case PartId::Regen:
            break;
    }
    return monitorCells_;  // not reached: those three have no part
}

std::string_view RowCells::cellOf(const Part& part, PartId id, std::size_t index) const {
    const PartPlace& place = places_[static_cast<std::size_t>(id)];
    const std::string_view text = part.text;
    std::vector<Span>& spans = part.spans;
    while (spans.size() <= index) {
        // The clamp keeps substr in range when the text holds fewer cells than asked. For "a", the
        // first cell is {0, 1} and the second would start at 2; clamped to 1 it comes out empty. A
        // text with leading commas starts at 1, past the first of them.
        const std::size_t pos = std::min(text.size(),
                                         spans.empty() ? (place.commaFirst ? 1 : 0) : spans.back().end + 1);
        // Takes the rest of the text without looking for commas, which keeps a VIN with commas
        // whole.
        if (place.lastToEnd && spans.size() + 1 == place.count) {
            spans.push_back({pos, text.size()});
        } else {
            findTrailing(text, spans, pos, 1);
        }
    }
    const Span& span = spans[index];
    return text.substr(span.begin, span.end - span.begin);
}

std::string_view RowCells::cell(std::size_t column) {
    // Covers a call before the first row and a column beyond this model's layout.
    if (row_ == nullptr || column >= partOf_.size()) return {};
    const std::size_t at = partOf_[column];
    // A part already made current in this row, its cell found: the usual
    // case once a row's first cells were asked for.
    if (checked_[at] == rowCount_ && currentParts_[at] != nullptr) {
        const Part& part = *currentParts_[at];
        const std::size_t index = column - places_[at].firstColumn;
        // A cell further right than those found so far falls through to cellOf, which extends the
        // spans.
        if (index < part.spans.size()) {
            const Span& span = part.spans[index];
            return std::string_view(part.text).substr(span.begin, span.end - span.begin);
        }
    }
    // Also reached for the time stamp and the totals, which never get a part pointer, and in a
    // copied object, whose pointers were dropped.
    const auto id = static_cast<PartId>(at);
    switch (id) {
        case PartId::Timestamp:
            if (checked_[static_cast<std::size_t>(id)] != rowCount_) {
                checked_[static_cast<std::size_t>(id)] = rowCount_;
                // Copies exactly 19 characters with no terminator, so the entry's time stamp must
                // hold at least that many.
                std::copy_n(row_->entry.timestamp.data(), timestamp_.size(), timestamp_.data());
            }
            return std::string_view(timestamp_.data(), timestamp_.size());
        case PartId::Energy:
        case PartId::Regen: {
            // A total's kept text ends with its comma.
            const std::string& text = id == PartId::Energy ? totalTexts_.energy(totals_.totalEnergy)
                                                           : totalTexts_.regen(totals_.totalRegenEnergy);
            return std::string_view(text).substr(0, text.size() - 1);
        }
        default:
            return cellOf(current(id), id, column - places_[static_cast<std::size_t>(id)].firstColumn);
    }
}

std::span<const Cell> RowCells::format(const RowSnapshot& row) {
    start(row);
    cells_.clear();
    for (std::size_t p = 0; p < kParts; ++p) {
        const PartPlace& place = places_[p];
        // The count is 0 for the charger on a model without one, and for the monitors when there
        // are no module columns. Parts of groups not chosen are skipped before any text is made.
        if (place.count == 0 || !groups_.has(groupOfPart(p))) continue;
        for (std::size_t i = 0; i < place.count; ++i) {
            const std::size_t column = place.firstColumn + i;
            // The views stay good while later cells are added, since a part's text is not
            // rewritten again within the row.
            cells_.push_back({column, cell(column), kinds_[column]});
        }
    }
    return cells_;
}

}  // namespace strovik
