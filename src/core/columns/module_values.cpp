/*
 * Reads one number for a per-module column out of a row's records and pairs it with the decimals
 * it is shown with. Battery figures are scaled directly from the module or cell that the column
 * names, while monitor attributes go through a table of readers indexed by attribute place. Module
 * and cell numbers in a column start at 1, so each array access subtracts one, and a column
 * without a module must not reach these functions.
 */
#include "core/columns/module_values.hpp"

#include <array>
#include <cstdint>

#include "core/columns/column_table.hpp"
#include "core/columns/monitor_texts.hpp"
#include "core/format/printed_value.hpp"
#include "core/log/model_layout.hpp"

namespace strovik::columns {

namespace {

// Keeps the sign: a count of -1234 becomes -12.34.
std::optional<Number> hundredths(std::int16_t count) { return Number{static_cast<double>(count) / 100.0, 2}; }

// The numeric module-monitor attributes, by attribute place; the others
// are texts. A module the row does not print yet has an empty cell.
struct MonitorNumber {
    int decimals;
    double (*value)(const PmsModuleRecord&);
};
// The places must stay in step with kMonitorAttributes, which writes the same attributes as text;
// an entry moved in one table alone would put a number under another attribute's title.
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
                      // A reading of 2981 gives 250 / 10 = 25. The cast to int comes first so that
                      // readings below 2731 go negative.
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

}  // namespace

// Scales a raw 0 to 255 charge to percent: 255 / 2.55 is 100.
std::optional<Number> moduleSoc(const RowInput& in, const Column& c) {
    return Number{printedValue(in.row.entry.bmsInfo.moduleSoc[c.module - 1U] / 2.55, 2), 2};
}
std::optional<Number> cellVolts(const RowInput& in, const Column& c) {
    // Cells of all modules lie in one flat array, and the stride depends on the row's model. With
    // 10 cells per module, module 2 cell 3 would be at 1 * 10 + 2 = 12.
    const int cells = modelLayout(in.row.model).cellsPerModule;
    const auto at = static_cast<std::size_t>((c.module - 1) * cells + (c.cell - 1));
    return Number{table::thousandths(in.row.entry.bmsInfo.cellMillivolts[at]), 3};
}
std::optional<Number> moduleCurrent(const RowInput& in, const Column& c) {
    return hundredths(in.row.entry.bmsInfo.moduleCurrent[c.module - 1U]);
}
std::optional<Number> pcbaTemperature(const RowInput& in, const Column& c) {
    return hundredths(in.row.entry.bmsInfo.pcbaTemperature[c.module - 1U]);
}
std::optional<Number> cellTemperature(const RowInput& in, const Column& c) {
    return hundredths(in.row.entry.bmsInfo.cellTemperature[c.module - 1U]);
}

std::optional<Number> monitorValue(const RowInput& in, const Column& c) {
    const std::uint32_t printed = printedModuleMonitors(in.row.highestModuleNumber,
                                                        static_cast<std::uint8_t>(kModuleMonitorSlots));
    // With a highest module number of 2, module 3 has no value. Testing this first also avoids
    // showing a record the row has not filled.
    if (c.module > printed) return std::nullopt;
    // Valid for numeric attributes only: dereferencing the empty entry of a text attribute is
    // undefined, so callers rely on monitorDecimals to tell them apart.
    const MonitorNumber& number = *kMonitorNumbers[c.attribute];
    return Number{number.value(in.row.entry.pmsInfo[c.module - 1U]), number.decimals};
}

std::optional<int> monitorDecimals(std::size_t attribute) {
    if (const auto& number = kMonitorNumbers[attribute]) return number->decimals;
    return std::nullopt;
}

}  // namespace strovik::columns
