#pragma once
// The column groups of a row, in row order. Each appends to `out`; the
// separators are each group's own, as the row frame expects:
// the fixed groups end every value with a comma, the closing groups begin
// with (or separate by) commas so that no comma ends the row.

#include <cstdint>
#include <string>

#include "core/csv/csv_file.hpp"
#include "core/log/records.hpp"

namespace strovik {

// "Fault?" .. "VCU Temperature(C)": 13 values, each with its comma.
void writeFaultColumns(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike);

// "Speed (MPH)" .. "Trip Miles": 11 values, each with its comma.
void writeDmcColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer);

// "Korvel Min SOC(%)" .. "Insulation Resistance (kOhm)": 38 values, each
// with its comma; accumulates the energy totals.
void writeBatteryPackColumns(std::string& out, const BmsInfo& bms, int logSelectedBike, EnergyTotals& totals);

// Per-module SOC, cells, currents, PCBA and cell temperatures; no comma
// after the last value.
void writeBatteryModuleColumns(std::string& out, const BmsInfo& bms, int logSelectedBike);

// Model 2 only: "," then the 20 charger values, no comma after the last.
void writeChargerColumns(std::string& out, const AimInfo& aim);

// Module-monitor attributes, attribute-major, exactly `moduleColumns`
// values per attribute: modules up to highestModuleNumber print their slot,
// later ones an empty cell. Nothing at all when moduleColumns is 0; else
// "," first and no comma after the last value. Returns true when
// highestModuleNumber exceeds moduleColumns (those modules have no column).
bool writeModuleMonitorColumns(std::string& out, const PmsInfo& slots, std::uint32_t highestModuleNumber,
                               std::uint8_t moduleColumns);

}  // namespace strovik
