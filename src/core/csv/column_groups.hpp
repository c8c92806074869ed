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

#include "core/csv/csv_dialect.hpp"
#include "core/csv/energy_totals.hpp"
#include "core/log/records.hpp"

namespace strovik {

// "Fault?" .. "VCU Temperature(C)": 13 values, each with its comma.
void writeFaultColumns(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike);
// Single cells of the group, without quotes or comma: whether "Fault?" says
// "YES", and the "Fault Description" (every matching table entry in table
// order, "display : description", joined by " | ").
bool anyFault(const FaultInfo& fault, const DmcInfo& dmc);
void appendFaultDescription(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike);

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
// The "Battery Power (kW)" the head prints, which the totals accumulate.
float batteryPower(const BmsInfo& bms);
// The "C-Rate" the head prints: discharge (negative current) is positive.
double cRate(const BmsInfo& bms, int logSelectedBike);
// "High Cell Num" and "Low Cell Num": the places (from 1) of the highest and
// lowest cell of the model's cell array.
int highCellNumber(const BmsInfo& bms, int logSelectedBike);
int lowCellNumber(const BmsInfo& bms, int logSelectedBike);
// Its two steps: the power added to its total, and one total's cell.
void accumulateEnergy(EnergyTotals& totals, float batteryPower);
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
// The texts of "BMS Mode", "Charge Stage" and "Insulation Measurement".
std::string_view bmsModeName(std::uint8_t bmsMode);
std::string_view chargeStageName(std::uint8_t bmsMode);
std::string_view insulationMeasurementName(std::uint8_t contactorStatus);

// Per-module SOC, cells, currents, PCBA and cell temperatures; no comma
// after the last value. Numbers only, written in `Dialect`.
template <CsvDialect Dialect = CsvDialect::Comma>
void writeBatteryModuleColumns(std::string& out, const BmsInfo& bms, int logSelectedBike);

// Model 2 only: "," then the 20 charger values, no comma after the last.
void writeChargerColumns(std::string& out, const AimInfo& aim);
// Single text cells of the group, without their commas.
void appendAimStatusNames(std::string& out, std::uint16_t statusBits);
void appendEltekStatus(std::string& out, std::uint8_t eltekStatus);
void appendEltekErrorBytes(std::string& out, const std::array<std::uint8_t, 3>& errors);
void appendEltekErrorNames(std::string& out, const std::array<std::uint8_t, 3>& errors);

// Module-monitor attributes, attribute-major, exactly `moduleColumns`
// values per attribute: modules up to highestModuleNumber print their slot,
// later ones an empty cell. Nothing at all when moduleColumns is 0; else
// "," first and no comma after the last value. Returns true when
// highestModuleNumber exceeds moduleColumns (those modules have no column).
bool writeModuleMonitorColumns(std::string& out, const PmsInfo& slots, std::uint32_t highestModuleNumber,
                               std::uint8_t moduleColumns);

// How many module slots a row prints: highestModuleNumber, at most
// moduleColumns (and the slot count).
std::uint32_t printedModuleMonitors(std::uint32_t highestModuleNumber, std::uint8_t moduleColumns);

inline constexpr std::size_t kModuleMonitorAttributes = 25;

// One attribute's cell of a module monitor's record (from 0, in title order).
void appendModuleMonitorAttribute(std::string& out, const PmsModuleRecord& record, std::size_t attribute);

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
