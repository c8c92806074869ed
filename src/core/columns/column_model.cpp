/*
 * Builds the column table of a row for one vehicle model. The fixed named columns come first, then
 * the battery modules' columns family by family, the charger's named columns if the layout has
 * them, and last the module monitors' columns. Named entries and per-module columns become the
 * same Column type, each with either a number reader or a text reader. The order of the blocks
 * must agree with indexOf, which computes a charger column's place without building the table.
 */
#include "core/columns/column_model.hpp"

#include <string>

#include "core/columns/column_table.hpp"
#include "core/columns/column_texts.hpp"
#include "core/columns/column_titles.hpp"
#include "core/columns/module_values.hpp"
#include "core/columns/monitor_texts.hpp"
#include "core/log/model_layout.hpp"

namespace strovik::columns {

namespace {

using table::kNamedColumns;

Column named(const table::NamedColumn& n) {
    Column c;
    c.title = n.title;
    c.kind = n.kind;
    c.decimals = n.decimals;
    c.group = n.group;
    c.id = n.id;
    c.needs = n.needs;
    // The totals need the battery record but are read from RowInput::totals, so they can change
    // while that record stays the same. The mark makes repeatsWithRecords() false for them.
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
    // Cells run fastest: every cell of module 1 comes before cell 1 of module 2. Together with the
    // four one-per-module families this gives the 4 * modules + modules * cells columns that
    // indexOf skips to reach the charger.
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
    // The attribute is the outer loop, so with two monitor columns the titles run M1, M2 for
    // attribute 0, then M1, M2 for attribute 1. A count of 0 adds no column.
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
            // Zero decimals still means a number, printed as an integer. Only an attribute without
            // a decimals value becomes text, and it keeps the default Kind::Text.
            if (const std::optional<int> decimals = monitorDecimals(a)) {
                c.kind = *decimals > 0 ? Kind::Decimal : Kind::Integer;
                c.decimals = *decimals;
                c.read = monitorValue;
                c.width = monitorWidth(a);
            } else {
                c.readText = monitorText;
            }
            columns.push_back(std::move(c));
        }
    return columns;
}

}  // namespace strovik::columns
