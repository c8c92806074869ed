#include "core/columns/column_model.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "core/columns/column_table.hpp"
#include "core/columns/column_texts.hpp"
#include "core/columns/column_titles.hpp"
#include "core/columns/monitor_texts.hpp"
#include "core/format/number_format.hpp"
#include "core/format/printed_value.hpp"
#include "core/log/model_layout.hpp"

namespace strovik::columns {

namespace {

using table::kNamedColumns;

std::optional<Number> moduleSoc(const RowInput& in, const Column& c) {
    return Number{printedValue(in.row.entry.bmsInfo.moduleSoc[c.module - 1U] / 2.55, 2), 2};
}
std::optional<Number> cellVolts(const RowInput& in, const Column& c) {
    const int cells = modelLayout(in.row.model).cellsPerModule;
    const auto at = static_cast<std::size_t>((c.module - 1) * cells + (c.cell - 1));
    return Number{table::thousandths(in.row.entry.bmsInfo.cellMillivolts[at]), 3};
}
std::optional<Number> hundredths(std::int16_t count) { return Number{static_cast<double>(count) / 100.0, 2}; }
std::optional<Number> moduleCurrent(const RowInput& in, const Column& c) {
    return hundredths(in.row.entry.bmsInfo.moduleCurrent[c.module - 1U]);
}
std::optional<Number> pcbaTemperature(const RowInput& in, const Column& c) {
    return hundredths(in.row.entry.bmsInfo.pcbaTemperature[c.module - 1U]);
}
std::optional<Number> cellTemperature(const RowInput& in, const Column& c) {
    return hundredths(in.row.entry.bmsInfo.cellTemperature[c.module - 1U]);
}

// The numeric module-monitor attributes, by attribute place; the others
// are texts. A module the row does not print yet has an empty cell.
struct MonitorNumber {
    int decimals;
    double (*value)(const PmsModuleRecord&);
};
constexpr std::array<std::optional<MonitorNumber>, kMonitorAttributes> kMonitorNumbers = {{
    std::nullopt,
    MonitorNumber{3, [](const PmsModuleRecord& r) { return table::thousandths(r.rs485Millivolts); }},
    MonitorNumber{0, [](const PmsModuleRecord& r) { return static_cast<double>(r.fanMilliamps); }},
    std::nullopt,
    std::nullopt,
    MonitorNumber{3, [](const PmsModuleRecord& r) { return table::thousandths(r.heaterMillivolts); }},
    MonitorNumber{0, [](const PmsModuleRecord& r) { return static_cast<double>(r.heaterMilliamps); }},
    // Tenths of a kelvin to whole degrees, truncated toward zero as the
    // CSV's integer division does.
    MonitorNumber{0,
                  [](const PmsModuleRecord& r) {
                      return static_cast<double>((static_cast<int>(r.temperatureReference) - 2731) / 10);
                  }},
    MonitorNumber{0, [](const PmsModuleRecord& r) { return static_cast<double>(r.relativeHumidity); }},
    MonitorNumber{0, [](const PmsModuleRecord& r) { return static_cast<double>(r.fanEnabled); }},
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    MonitorNumber{0, [](const PmsModuleRecord& r) { return static_cast<double>(r.bqRebuildCount); }},
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    MonitorNumber{0, [](const PmsModuleRecord& r) { return static_cast<double>(r.heaterErrorCount); }},
}};

std::optional<Number> monitorValue(const RowInput& in, const Column& c) {
    const std::uint32_t printed = printedModuleMonitors(in.row.highestModuleNumber,
                                                        static_cast<std::uint8_t>(kModuleMonitorSlots));
    if (c.module > printed) return std::nullopt;
    const MonitorNumber& number = *kMonitorNumbers[c.attribute];
    return Number{number.value(in.row.entry.pmsInfo[c.module - 1U]), number.decimals};
}

Column named(const table::NamedColumn& n) {
    Column c;
    c.title = n.title;
    c.kind = n.kind;
    c.decimals = n.decimals;
    c.group = n.group;
    c.id = n.id;
    c.needs = n.needs;
    c.running = n.id == ColumnId::TotalEnergy || n.id == ColumnId::TotalRegenEnergy;
    if (n.read != nullptr) {
        c.readNamed = n.read;
        c.width = namedWidth(n.id);
    } else {
        c.readText = namedTextReader(n.id);
    }
    return c;
}

Column moduleColumn(Family family, std::string title, int decimals, int module, int cell, NumberReader read) {
    Column c;
    c.family = family;
    c.title = std::move(title);
    c.kind = Kind::Decimal;
    c.decimals = decimals;
    c.group = ColumnGroup::BatteryModules;
    c.needs = held::kBattery;
    c.module = static_cast<std::uint8_t>(module);
    c.cell = static_cast<std::uint8_t>(cell);
    c.read = read;
    c.width = familyWidth(family);
    return c;
}

}  // namespace

std::vector<Column> columnModel(int model, std::uint8_t moduleColumns) {
    const ModelLayout layout = modelLayout(model);
    std::vector<Column> columns;
    for (std::size_t i = 0; i < kFixedColumns; ++i) columns.push_back(named(kNamedColumns[i]));
    const std::string module = "Module ";
    for (int m = 1; m <= layout.modulesPerPack; ++m)
        columns.push_back(moduleColumn(Family::ModuleSoc, module + std::to_string(m) + " SOC(%)", 2, m, 0, moduleSoc));
    for (int m = 1; m <= layout.modulesPerPack; ++m)
        for (int c = 1; c <= layout.cellsPerModule; ++c)
            columns.push_back(moduleColumn(Family::CellVoltage,
                                           module + std::to_string(m) + " Cell " + std::to_string(c) + " Voltage (V)",
                                           3, m, c, cellVolts));
    struct Run {
        Family family;
        std::string_view what;
        NumberReader read;
    };
    for (const Run& run : {Run{Family::ModuleCurrent, " Current (A)", moduleCurrent},
                           Run{Family::PcbaTemperature, " PCBA Temperature (C)", pcbaTemperature},
                           Run{Family::CellTemperature, " Cell Temperature (C)", cellTemperature}})
        for (int m = 1; m <= layout.modulesPerPack; ++m)
            columns.push_back(
                moduleColumn(run.family, module + std::to_string(m) + std::string(run.what), 2, m, 0, run.read));
    if (layout.hasChargerColumns)
        for (std::size_t i = kFixedColumns; i < kNamedColumns.size(); ++i) columns.push_back(named(kNamedColumns[i]));
    for (std::size_t a = 0; a < kMonitorAttributes; ++a)
        for (int m = 1; m <= moduleColumns; ++m) {
            Column c;
            // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "M" + std::to_string(m).
            c.title = "M";
            c.title += std::to_string(m);
            c.title += ' ';
            c.title += bpmModHeader[a];
            c.group = ColumnGroup::ModuleMonitors;
            c.family = Family::MonitorAttribute;
            c.module = static_cast<std::uint8_t>(m);
            c.attribute = static_cast<std::uint8_t>(a);
            // Modules beyond the slots never have a value.
            c.needs = m <= kModuleMonitorSlots ? held::moduleMonitor(m) : 0;
            if (const auto& number = kMonitorNumbers[a]) {
                c.kind = number->decimals > 0 ? Kind::Decimal : Kind::Integer;
                c.decimals = number->decimals;
                c.read = monitorValue;
                c.width = monitorWidth(a);
            } else {
                c.readText = monitorText;
            }
            columns.push_back(std::move(c));
        }
    return columns;
}

std::size_t indexOf(ColumnId id, int model) {
    const auto at = static_cast<std::size_t>(id);
    if (at < kFixedColumns) return at;
    const ModelLayout layout = modelLayout(model);
    if (!layout.hasChargerColumns) return kNoColumn;
    const auto modules = static_cast<std::size_t>(4 * layout.modulesPerPack +
                                                  layout.modulesPerPack * layout.cellsPerModule);
    return at + modules;
}

std::string_view titleOf(ColumnId id) { return kNamedColumns[static_cast<std::size_t>(id)].title; }

std::size_t findColumn(std::span<const Column> table, ColumnId id) {
    const std::size_t at = static_cast<std::size_t>(id);
    // The fixed columns stand at their id's place; the charger follows the modules.
    if (at < kFixedColumns) return at < table.size() ? at : kNoColumn;
    for (std::size_t i = kFixedColumns; i < table.size(); ++i)
        if (table[i].id == id) return i;
    return kNoColumn;
}

std::size_t findTitle(std::span<const Column> table, std::string_view title) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].title == title) return i;
    return kNoColumn;
}

void appendPrinted(std::string& out, const Column& column, const Number& number) {
    appendFixed(out, number.value, number.decimals == column.decimals ? column.width : 0, number.decimals);
}

}  // namespace strovik::columns
