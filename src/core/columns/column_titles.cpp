/*
 * Provides the header titles in two forms, both drawn from the column model: whole lines joined at
 * compile time, and a list built on each call that pairs every title with its cell kind and group.
 */
#include "core/columns/column_titles.hpp"

#include <utility>

#include "core/columns/column_table.hpp"

namespace strovik {

namespace {
using columns::kChargerColumns;
using columns::kFixedColumns;
// The title lines, joined from the column model's titles when compiled.
constexpr auto kFullHeader = columns::table::titleLine<0, kFixedColumns>();
// Starts at the index where the fixed titles end, so the two lines neither overlap nor leave a
// gap.
constexpr auto kAimHeader = columns::table::titleLine<kFixedColumns, kFixedColumns + kChargerColumns>();
}  // namespace

// The views point into the constants above, which live as long as the program.
const std::string_view fullHeader(kFullHeader.data(), kFullHeader.size());
const std::string_view aimHeader(kAimHeader.data(), kAimHeader.size());

// The position is the attribute number that monitorWidth tests, so the order matters.
const std::array<std::string_view, 25> bpmModHeader = {
    "Firmware Version",          "RS-485 Voltage (V)",
    "Fan Current (mA)",          "Heater Enable Desired Bits",
    "Heater Enable Actual Bits", "Heater Voltage (V)",
    "Heater Current (mA)",       "Temperature Reference (C)",
    "Relative Humidity (%)",     "Fan Enabled",
    "bpm Comm Status",           "bq116 Fet Status",
    "bq116 Safety Status",       "bq116 Permanent Fail Status",
    "bq116 Charge Status",       "bq116 Number Of Rebuilds",
    "bq116 Safety Flags",        "bq116 System Flags",
    "bq116 Internal Flags 1",    "bq116 Internal Flags 2",
    "BPM System Flags",          "Heater Voltage Bad Bits",
    "Heater Current Bad Bits",   "Heater Resistance Bad Bits",
    "Heater Error Count",
};

std::vector<ColumnTitle> columnTitles(int model, std::uint8_t moduleColumns) {
    std::vector<ColumnTitle> titles;
    // Titles are moved out, not copied, so a column's title must not be read after its push_back.
    for (columns::Column& column : columns::columnModel(model, moduleColumns))
        titles.push_back({std::move(column.title), column.numeric() ? CellKind::Number : CellKind::Text, column.group});
    return titles;
}

}  // namespace strovik
