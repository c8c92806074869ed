#pragma once
// The column groups of a row, in row order. Each appends to `out`; the
// separators are each group's own, as the row frame expects:
// the fixed groups end every value with a comma, the closing groups begin
// with (or separate by) commas so that no comma ends the row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/columns/battery_values.hpp"
#include "core/columns/energy_totals.hpp"
#include "core/columns/fault_texts.hpp"
#include "core/columns/monitor_texts.hpp"
#include "core/csv/csv_dialect.hpp"
#include "core/log/records.hpp"

namespace strovik {

// "Fault?" .. "VCU Temperature(C)": 13 values, each with its comma.
void writeFaultColumns(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike);

// The same group in three parts: the marks ("Fault?" .. the drive
// controller's fault code), "Fault Description" (which depends only on the
// fault bytes, the code and the model, and takes a table search), and the
// measurements ("VCU +12V" ..).
void writeFaultMarkColumns(std::string& out, const FaultInfo& fault, const DmcInfo& dmc);
void writeFaultDescriptionColumn(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike);
void writeFaultMeasurementColumns(std::string& out, const FaultInfo& fault);

// "Speed (MPH)" .. "Trip Miles": 11 values, each with its comma.
void writeDmcColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer);

// The same group in four runs, for a writer that keeps the text of the
// steady ones: motion (speed, rpm), range (range, the two temperatures),
// power (voltage, current, power, accelerator), odometer (odometer, trip).
// Numbers only, written in `Dialect` (csv-eu's are the CSV's cells with ";"
// and a decimal comma).
void writeDmcMotionColumns(std::string& out, const DmcInfo& dmc);
template <CsvDialect Dialect = CsvDialect::Comma>
void writeDmcRangeColumns(std::string& out, const DmcInfo& dmc);
void writeDmcPowerColumns(std::string& out, const DmcInfo& dmc);
template <CsvDialect Dialect = CsvDialect::Comma>
void writeDmcOdometerColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer);
// The group from range and odometer runs written before (in `Dialect`),
// with motion and power formatted now, in one append.
template <CsvDialect Dialect = CsvDialect::Comma>
void writeDmcColumns(std::string& out, const DmcInfo& dmc, std::string_view rangeRun, std::string_view odometerRun);

// "Korvel Min SOC(%)" .. "Insulation Resistance (kOhm)": 38 values, each
// with its comma; accumulates the energy totals.
void writeBatteryPackColumns(std::string& out, const BmsInfo& bms, int logSelectedBike, EnergyTotals& totals);

// The same group in its three parts. Only the two totals in the middle
// change from row to row under one battery record, so a writer may keep the
// text of the other two. The head runs to "Battery Power (kW)" and returns
// that power; the totals accumulate it and print both; the tail is the rest.
float writeBatteryPackHead(std::string& out, const BmsInfo& bms, int logSelectedBike);
void writeEnergyTotals(std::string& out, float batteryPower, EnergyTotals& totals);
// Its two steps: the power added to its total (accumulateEnergy), and one
// total's cell.
template <CsvDialect Dialect = CsvDialect::Comma>
void writeEnergyTotal(std::string& out, float total);
void writeBatteryPackTail(std::string& out, const BmsInfo& bms, int logSelectedBike);

// Head and tail in turn split by how often their values change, for a
// writer that keeps the text of the steady parts:
//   head = status (SOCs, mode, stage, fault marks) + power (debug values,
//          voltage, current, C-rate, power; returns the power);
//   tail = limits (currents, contactors, setpoints, end of charge,
//          balancing request, temperatures) + cells (extreme cell
//          positions and voltages) + identity (balancing marks, firmware,
//          hardware, customer code, modules present) + insulation (which
//          moves with every measurement).
void writeBatteryStatusColumns(std::string& out, const BmsInfo& bms);
float writeBatteryPowerColumns(std::string& out, const BmsInfo& bms, int logSelectedBike);
void writeBatteryLimitColumns(std::string& out, const BmsInfo& bms);
void writeBatteryCellColumns(std::string& out, const BmsInfo& bms, int logSelectedBike);
void writeBatteryIdentityColumns(std::string& out, const BmsInfo& bms, int logSelectedBike);
void writeInsulationColumn(std::string& out, const BmsInfo& bms);

// Per-module SOC, cells, currents, PCBA and cell temperatures; no comma
// after the last value. Numbers only, written in `Dialect`.
template <CsvDialect Dialect = CsvDialect::Comma>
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

// The attribute cells of one module monitor, kept so that a writer can lay
// out a row from them while the module's record stays the same (each 'M'
// record changes one slot only, and few of its attributes).
struct ModuleMonitorCells {
    std::array<std::string, kModuleMonitorAttributes> texts;
    std::array<std::uint64_t, kModuleMonitorAttributes> inputs{};  // what each text was made from
    bool formatted = false;

    std::string_view cell(std::size_t attribute) const { return texts[attribute]; }
};

// Brings the cells up to the record: formats again each attribute whose
// input values differ from those its text was made from. A number's
// decimal point is `decimalPoint` (csv-eu's cells are the CSV's with a
// decimal comma); the cells keep to one point for their whole life.
void formatModuleMonitorCells(const PmsModuleRecord& record, ModuleMonitorCells& cells, char decimalPoint = '.');

// writeModuleMonitorColumns from cells formatted beforehand; slot m-1
// holds module m. Exactly the same text and result (with another separator,
// the same layout: csv-eu lays out its cells made with a decimal comma).
bool writeModuleMonitorColumns(std::string& out, std::span<const ModuleMonitorCells, kModuleMonitorSlots> cells,
                               std::uint32_t highestModuleNumber, std::uint8_t moduleColumns, char separator = ',');

}  // namespace strovik
