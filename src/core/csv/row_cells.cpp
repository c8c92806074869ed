#include "core/csv/row_cells.hpp"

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

void RowCells::addCell(std::size_t begin, std::size_t end) { spans_.push_back({column_++, begin, end}); }

void RowCells::addPart(std::size_t begin, std::size_t count, Commas commas) {
    std::size_t pos = commas == Commas::Leading ? begin + 1 : begin;
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        std::size_t end = text_.size();
        if (commas == Commas::Trailing || !last) end = text_.find(',', pos);
        addCell(pos, end);
        pos = end + 1;
    }
}

// The identity part: interbalancing marks, firmware, hardware, high voltage, customer code,
// intrabalancing marks, modules present: the customer code's bytes may hold
// commas, so the cells around it are taken from either end.
void RowCells::addBatteryIdentity(std::size_t begin) {
    addPart(begin, 4, Commas::Trailing);
    const std::size_t codeBegin = spans_.back().end + 1;
    const std::size_t lastComma = text_.size() - 1;
    const std::size_t exists = text_.rfind(',', lastComma - 1);
    const std::size_t intrabalance = text_.rfind(',', exists - 1);
    addCell(codeBegin, intrabalance);
    addCell(intrabalance + 1, exists);
    addCell(exists + 1, lastComma);
}

std::span<const Cell> RowCells::format(const RowSnapshot& row) {
    const LogEntry& entry = row.entry;
    const int model = row.model;
    const ModelLayout layout = modelLayout(model);
    if (model != kindsModel_) {
        kinds_ = columnKinds(model, moduleColumns_);
        kindsModel_ = model;
    }
    text_.clear();
    spans_.clear();

    column_ = 0;
    if (groups_.has(ColumnGroup::Vin)) {
        appendCsvText(text_, row.vin);
        addCell(0, text_.size());
    }
    column_ = 1;
    if (groups_.has(ColumnGroup::Timestamp)) {
        const std::size_t begin = text_.size();
        text_.append(entry.timestamp.data(), 19);
        addCell(begin, text_.size());
    }
    column_ = kFaultColumn;
    if (groups_.has(ColumnGroup::Fault)) {
        std::size_t begin = text_.size();
        writeFaultMarkColumns(text_, entry.faultInfo, entry.dmcInfo);
        addPart(begin, 4, Commas::Trailing);
        begin = text_.size();
        writeFaultDescriptionColumn(text_, entry.faultInfo, entry.dmcInfo, model);  // may hold commas
        addCell(begin, text_.size() - 1);
        begin = text_.size();
        writeFaultMeasurementColumns(text_, entry.faultInfo);
        addPart(begin, 8, Commas::Trailing);
    }
    column_ = kDmcColumn;
    if (groups_.has(ColumnGroup::DriveController)) {
        const std::size_t begin = text_.size();
        writeDmcColumns(text_, entry.dmcInfo, row.tripStartOdometer);
        addPart(begin, 11, Commas::Trailing);
    }
    column_ = kPackColumn;
    const BmsInfo& bms = entry.bmsInfo;
    if (groups_.has(ColumnGroup::BatteryPack)) {
        std::size_t begin = text_.size();
        writeBatteryStatusColumns(text_, bms);
        addPart(begin, 5, Commas::Trailing);
        begin = text_.size();
        const float power = writeBatteryPowerColumns(text_, bms, model);
        addPart(begin, 6, Commas::Trailing);
        begin = text_.size();
        writeEnergyTotals(text_, power, totals_);
        addPart(begin, 2, Commas::Trailing);
        begin = text_.size();
        writeBatteryLimitColumns(text_, bms);
        writeBatteryCellColumns(text_, bms, model);
        addPart(begin, 12 + 5, Commas::Trailing);
        begin = text_.size();
        writeBatteryIdentityColumns(text_, bms, model);
        addBatteryIdentity(begin);
        begin = text_.size();
        writeInsulationColumn(text_, bms);
        addPart(begin, 1, Commas::Trailing);
    } else {
        accumulateEnergy(totals_, batteryPower(bms));
    }
    column_ = kModuleColumn;
    if (groups_.has(ColumnGroup::BatteryModules)) {
        const std::size_t begin = text_.size();
        writeBatteryModuleColumns(text_, bms, model);
        addPart(begin, moduleColumnCount(layout), Commas::Between);
    }
    column_ = kModuleColumn + moduleColumnCount(layout);
    if (layout.hasChargerColumns) {
        if (groups_.has(ColumnGroup::Charger)) {
            const std::size_t begin = text_.size();
            writeChargerColumns(text_, entry.aimInfo);
            addPart(begin, kChargerKinds.size(), Commas::Leading);
        } else {
            column_ += kChargerKinds.size();
        }
    }
    if (groups_.has(ColumnGroup::ModuleMonitors) && moduleColumns_ > 0) {
        const std::size_t begin = text_.size();
        (void)writeModuleMonitorColumns(text_, entry.pmsInfo, row.highestModuleNumber, moduleColumns_);
        addPart(begin, kMonitorKinds.size() * moduleColumns_, Commas::Leading);
    }

    cells_.clear();
    for (const Span& s : spans_)
        cells_.push_back({s.column, std::string_view(text_).substr(s.begin, s.end - s.begin), kinds_[s.column]});
    return cells_;
}

}  // namespace strovik
