#include "core/csv/row_cells.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/csv/column_groups.hpp"
#include "core/csv/column_titles.hpp"
#include "core/csv/number_format.hpp"
#include "core/log/model_layout.hpp"

namespace strovik {

namespace {

// Kinds in column order, 'N' for a number, 'T' for a text.
constexpr std::string_view kFixedKinds =
    "TT"                                       // VIN, time stamp
    "TTTNTNNNNTTTN"                            // fault and VCU
    "NNNNNNNNNNN"                              // drive controller
    "NNTTTNNNNNNNNNNTTTTNNTNNNNNNNNTTNTTTTN";  // battery pack
constexpr std::string_view kChargerKinds = "NNTTTTNNTNNNNNNNNNTT";
constexpr std::string_view kMonitorKinds = "TNNTTNNNNNTTTTTNTTTTTTTTN";  // per attribute

constexpr std::size_t kFaultColumn = 2;
constexpr std::size_t kDmcColumn = 15;
constexpr std::size_t kPackColumn = 26;
constexpr std::size_t kModuleColumn = 64;
constexpr std::size_t kPackHeadCells = 5 + 6;  // status and power, before the totals

CellKind kindOf(char c) { return c == 'N' ? CellKind::Number : CellKind::Text; }

std::size_t moduleColumnCount(const ModelLayout& layout) {
    return static_cast<std::size_t>(4 * layout.modulesPerPack + layout.modulesPerPack * layout.cellsPerModule);
}

// Splits a title line that holds no title with a comma.
void addTitles(std::vector<ColumnTitle>& titles, std::string_view line, std::string_view kinds, ColumnGroup group) {
    std::size_t pos = 0;
    for (char kind : kinds) {
        const std::size_t comma = line.find(',', pos);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        titles.push_back({std::string(line.substr(pos, end - pos)), kindOf(kind), group});
        pos = end + 1;
    }
}

std::vector<CellKind> columnKinds(int model, std::uint8_t moduleColumns) {
    std::vector<CellKind> kinds;
    for (char c : kFixedKinds) kinds.push_back(kindOf(c));
    const ModelLayout layout = modelLayout(model);
    kinds.insert(kinds.end(), moduleColumnCount(layout), CellKind::Number);
    if (layout.hasChargerColumns)
        for (char c : kChargerKinds) kinds.push_back(kindOf(c));
    for (char c : kMonitorKinds) kinds.insert(kinds.end(), moduleColumns, kindOf(c));
    return kinds;
}

}  // namespace

std::vector<ColumnTitle> columnTitles(int model, std::uint8_t moduleColumns) {
    std::vector<ColumnTitle> titles;
    const std::string_view fixed = fullHeader;
    const std::size_t faultStart = fixed.find(",Fault?,") + 1;
    const std::size_t dmcStart = fixed.find(",Speed (MPH),") + 1;
    const std::size_t packStart = fixed.find(",Korvel Min SOC(%),") + 1;
    addTitles(titles, fixed.substr(0, faultStart - 1), kFixedKinds.substr(0, 2), ColumnGroup::Vin);
    titles[1].group = ColumnGroup::Timestamp;
    addTitles(titles, fixed.substr(faultStart, dmcStart - 1 - faultStart), kFixedKinds.substr(kFaultColumn, 13),
              ColumnGroup::Fault);
    addTitles(titles, fixed.substr(dmcStart, packStart - 1 - dmcStart), kFixedKinds.substr(kDmcColumn, 11),
              ColumnGroup::DriveController);
    addTitles(titles, fixed.substr(packStart), kFixedKinds.substr(kPackColumn), ColumnGroup::BatteryPack);

    const ModelLayout layout = modelLayout(model);
    auto moduleTitle = [&](int m, std::string_view what) {
        titles.push_back(
            {"Module " + std::to_string(m) + std::string(what), CellKind::Number, ColumnGroup::BatteryModules});
    };
    for (int m = 1; m <= layout.modulesPerPack; ++m) moduleTitle(m, " SOC(%)");
    for (int m = 1; m <= layout.modulesPerPack; ++m)
        for (int c = 1; c <= layout.cellsPerModule; ++c) moduleTitle(m, " Cell " + std::to_string(c) + " Voltage (V)");
    for (std::string_view what : {" Current (A)", " PCBA Temperature (C)", " Cell Temperature (C)"})
        for (int m = 1; m <= layout.modulesPerPack; ++m) moduleTitle(m, what);
    if (layout.hasChargerColumns) addTitles(titles, aimHeader, kChargerKinds, ColumnGroup::Charger);
    for (std::size_t a = 0; a < bpmModHeader.size(); ++a)
        for (int m = 1; m <= moduleColumns; ++m) {
            // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "M" + std::to_string(m).
            std::string title{"M"};
            title += std::to_string(m);
            title += ' ';
            title += bpmModHeader[a];
            titles.push_back({std::move(title), kindOf(kMonitorKinds[a]), ColumnGroup::ModuleMonitors});
        }
    return titles;
}

void RowCells::addPart(std::string_view text, KeptCells& kept, std::size_t begin, std::size_t count, Commas commas) {
    std::size_t pos = commas == Commas::Leading ? begin + 1 : begin;
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        std::size_t end = text.size();
        if (commas == Commas::Trailing || !last) {
            // Cells are short: a plain scan beats a library search per cell.
            end = pos;
            while (end < text.size() && text[end] != ',') ++end;
        }
        kept.spans.push_back({pos, end});
        pos = end + 1;
    }
}

// The identity part, from `begin` to `end`: interbalancing marks, firmware,
// hardware, high voltage, customer code, intrabalancing marks, modules
// present. The customer code's bytes may hold commas, so the cells around
// it are taken from either end.
void RowCells::addBatteryIdentity(GroupCells& group, std::size_t begin, std::size_t end) {
    const std::string_view text = std::string_view(group.text).substr(0, end);
    addPart(group.text, group.kept, begin, 4, Commas::Trailing);
    const std::size_t codeBegin = group.kept.spans.back().end + 1;
    const std::size_t lastComma = end - 1;
    const std::size_t exists = text.rfind(',', lastComma - 1);
    const std::size_t intrabalance = text.rfind(',', exists - 1);
    group.kept.spans.push_back({codeBegin, intrabalance});
    group.kept.spans.push_back({intrabalance + 1, exists});
    group.kept.spans.push_back({exists + 1, lastComma});
}

void RowCells::formatFault(GroupCells& group, const RowSnapshot& row) {
    const LogEntry& entry = row.entry;
    writeFaultMarkColumns(group.text, entry.faultInfo, entry.dmcInfo);
    addPart(group.text, group.kept, 0, 4, Commas::Trailing);
    const std::size_t begin = group.text.size();
    group.text.append(faultDescription_.get(entry.faultInfo, entry.dmcInfo, row.model));  // may hold commas
    group.kept.spans.push_back({begin, group.text.size() - 1});
    const std::size_t measurements = group.text.size();
    writeFaultMeasurementColumns(group.text, entry.faultInfo);
    addPart(group.text, group.kept, measurements, 8, Commas::Trailing);
}

void RowCells::formatBattery(BatteryCells& cells, const BmsInfo& bms, int model) {
    if (!groups_.has(ColumnGroup::BatteryPack)) {
        cells.power = batteryPower(bms);
    } else {
        GroupCells& head = cells.head;
        head.text.append(batteryParts_.status(bms));
        cells.power = writeBatteryPowerColumns(head.text, bms, model);
        addPart(head.text, head.kept, 0, kPackHeadCells, Commas::Trailing);

        GroupCells& tail = cells.tail;
        tail.text.append(batteryParts_.limits(bms));
        writeBatteryCellColumns(tail.text, bms, model);
        addPart(tail.text, tail.kept, 0, 12 + 5, Commas::Trailing);
        const std::size_t identity = tail.text.size();
        tail.text.append(batteryParts_.identity(bms, model));
        const std::size_t insulation = tail.text.size();
        addBatteryIdentity(tail, identity, insulation);
        writeInsulationColumn(tail.text, bms);
        addPart(tail.text, tail.kept, insulation, 1, Commas::Trailing);
    }
    if (groups_.has(ColumnGroup::BatteryModules)) {
        writeBatteryModuleColumns(cells.modules.text, bms, model);
        addPart(cells.modules.text, cells.modules.kept, 0, moduleColumnCount(modelLayout(model)), Commas::Between);
    }
}

void RowCells::add(std::string_view text, const KeptCells& kept, std::size_t firstColumn) {
    if (kept.base != text.data() || kept.firstColumn != firstColumn) {
        kept.cells.resize(kept.spans.size());
        for (std::size_t i = 0; i < kept.spans.size(); ++i) {
            const KeptCells::Span& s = kept.spans[i];
            kept.cells[i] = {firstColumn + i, text.substr(s.begin, s.end - s.begin), kinds_[firstColumn + i]};
        }
        kept.base = text.data();
        kept.firstColumn = firstColumn;
    }
    cells_.insert(cells_.end(), kept.cells.begin(), kept.cells.end());
}

// A total's kept text ends with its comma.
void RowCells::addTotal(const std::string& text, std::size_t column) {
    cells_.push_back({column, std::string_view(text).substr(0, text.size() - 1), kinds_[column]});
}

std::span<const Cell> RowCells::format(const RowSnapshot& row) {
    const LogEntry& entry = row.entry;
    const int model = row.model;
    const ModelLayout layout = modelLayout(model);
    if (model != kindsModel_) {
        kinds_ = columnKinds(model, moduleColumns_);
        kindsModel_ = model;
    }
    cells_.clear();

    if (groups_.has(ColumnGroup::Vin)) {
        add(vin_.get(
                [&](GroupCells& group) {
                    appendCsvText(group.text, row.vin);
                    group.kept.spans.push_back({0, group.text.size()});
                },
                row.vin),
            0);
    }
    if (groups_.has(ColumnGroup::Timestamp)) {
        std::copy_n(entry.timestamp.data(), timestamp_.size(), timestamp_.data());
        cells_.push_back({1, std::string_view(timestamp_.data(), timestamp_.size()), kinds_[1]});
    }
    if (groups_.has(ColumnGroup::Fault))
        add(fault_.get([&](GroupCells& group) { formatFault(group, row); }, entry.faultInfo, entry.dmcInfo, model),
            kFaultColumn);
    if (groups_.has(ColumnGroup::DriveController)) {
        add(dmc_.get(
                [&](GroupCells& group) {
                    dmcRuns_.write(group.text, entry.dmcInfo, row.tripStartOdometer);
                    addPart(group.text, group.kept, 0, 11, Commas::Trailing);
                },
                entry.dmcInfo, row.tripStartOdometer),
            kDmcColumn);
    }

    const BatteryCells& battery = battery_.get([&](BatteryCells& cells) { formatBattery(cells, entry.bmsInfo, model); },
                                               entry.bmsInfo, model);
    accumulateEnergy(totals_, battery.power);
    if (groups_.has(ColumnGroup::BatteryPack)) {
        add(battery.head, kPackColumn);
        addTotal(totalTexts_.energy(totals_.totalEnergy), kPackColumn + kPackHeadCells);
        addTotal(totalTexts_.regen(totals_.totalRegenEnergy), kPackColumn + kPackHeadCells + 1);
        add(battery.tail, kPackColumn + kPackHeadCells + 2);
    }
    if (groups_.has(ColumnGroup::BatteryModules)) add(battery.modules, kModuleColumn);

    std::size_t column = kModuleColumn + moduleColumnCount(layout);
    if (layout.hasChargerColumns) {
        if (groups_.has(ColumnGroup::Charger)) {
            add(charger_.get(
                    [&](GroupCells& group) {
                        writeChargerColumns(group.text, entry.aimInfo);
                        addPart(group.text, group.kept, 0, kChargerKinds.size(), Commas::Leading);
                    },
                    entry.aimInfo),
                column);
        }
        column += kChargerKinds.size();
    }
    if (groups_.has(ColumnGroup::ModuleMonitors) && moduleColumns_ > 0) {
        const std::string& text = monitors_.get(entry.pmsInfo, row.highestModuleNumber, moduleColumns_);
        if (monitors_.layouts() != monitorLayouts_) {
            monitorCells_.clear();
            addPart(text, monitorCells_, 0, kMonitorKinds.size() * moduleColumns_, Commas::Leading);
            monitorLayouts_ = monitors_.layouts();
        }
        add(text, monitorCells_, column);
    }
    return cells_;
}

}  // namespace strovik
