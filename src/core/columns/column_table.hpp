/*
 * Holds one constant entry per named column, with the small helpers that turn raw record fields
 * into the numbers the CSV's cells read back as. columnModel copies the entries into Column
 * objects, and a numeric column later calls its entry's reader with the row and the running
 * totals. Entries are reached by using a ColumnId as the index, so the array's order is a rule
 * that a static assertion guards. The title-line templates go over the same array twice, first for
 * the length and then for the characters, which ties the header text to the table.
 */
#pragma once
// The named columns of the model: the 64 fixed ones and the 20 charger
// columns, each with its title, kind, group, the records it needs and how
// its number is taken from the row. The header's title lines are joined
// from these titles at compile time.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/columns/battery_values.hpp"
#include "core/columns/column_model.hpp"
#include "core/columns/trip_miles.hpp"
#include "core/format/printed_value.hpp"

namespace strovik::columns::table {

using Reader = std::optional<Number> (*)(const RowInput&);

// A plain aggregate filled by position: adding, removing or moving a member here changes how every
// brace list in kNamedColumns is read. An entry holds no state of a row; whatever differs between
// rows reaches the reader through RowInput.
struct NamedColumn {
    // Must equal the entry's index in kNamedColumns. Vin is 0, InsulationResistance is 63 as the
    // last fixed column, and the charger runs from AimLcdSpeed at 64 to EltekErrorList at 83.
    ColumnId id;
    // Views a string literal, so it stays valid for the whole run and titleOf can hand it out
    // without a copy. Leading blanks, as in " Odometer (miles)", belong to the title, and
    // findTitle matches only with them.
    std::string_view title;
    // Has to agree with read: Text entries have a null reader and the number kinds have one.
    // Column::numeric() looks at the kind, while named() chooses between number and text by the
    // reader, so a mismatch would make the two disagree about the column.
    Kind kind;
    // The decimals the column normally prints, 0 for Integer and Text. The reader states its
    // decimals again in the Number it returns, and appendPrinted pads to the column's width only
    // when both are equal. Changing one without the other loses the padding.
    int decimals;
    // Entries of one group stand next to each other, in the order of ColumnGroup. BatteryModules
    // and ModuleMonitors do not occur here, as columnModel creates those columns itself.
    ColumnGroup group;
    // Names the record kind behind the value, which need not follow from the group: "MC Fault" is
    // in the Fault group but reads the drive-controller record, so it needs 0. The readers here
    // take their fields without testing whether that record is held, so it is for the caller to
    // look at this first. With 0, repeatsWithRecords() is false and the value counts as new in
    // each row.
    RecordsHeld needs;
    // Null for a text column, whose reader named() gets from namedTextReader instead. The lambdas
    // in the table capture nothing, so they convert to plain function pointers and the whole table
    // can be constexpr. A new reader must therefore take everything from its RowInput argument.
    Reader read;
};

// Gives an integer field zero decimals and no rounding step, since a double holds whole numbers
// exactly up to 2^53. The result is optional only to fit the Reader signature; it is never empty.
// Negative values pass through, such as a battery current below zero.
inline std::optional<Number> whole(long long value) { return Number{static_cast<double>(value), 0}; }
// Fixed-point counts: the quotient of two exact doubles, as the CSV's cell
// reads back.
inline double tenths(long long count) { return static_cast<double>(count) / 10.0; }
// For example, 3987 mV gives 3.987. Both operands are exact, so the division yields the double
// nearest to 3.987, which is also what reading the text "3.987" gives. That is why these values go
// into Number without printed(), provided the column shows all three decimals.
inline double thousandths(long long count) { return static_cast<double>(count) / 1000.0; }
// For values that come out of a calculation and can have more digits than the cell shows. A raw
// vcu12V of 130 gives 130 * 0.0928 = 12.064, and with two decimals the value becomes 12.06, so a
// reader of values sees the same number as a reader of the CSV.
inline double printed(double value, int decimals) { return printedValue(value, decimals); }
// Keeps a float argument a float up to the call of printedValue; without this overload it would be
// widened to double first. batteryPower returns a float and comes this way, while cRate returns a
// double and takes the other overload.
inline double printed(float value, int decimals) { return printedValue(value, decimals); }

// The trip as a value; 0.0 with one decimal where the cell reads "0.0".
inline std::optional<Number> tripMilesValue(const RowSnapshot& row) {
    // An empty trip is turned into a number here, so the column has a value in every row. That
    // number has one decimal where the table entry says two, and the difference makes
    // appendPrinted write "0.0" without padding. A trip of 3.456 miles takes the other return and
    // becomes 3.46 with two decimals, padded to the column's width. Giving both returns the same
    // decimals would change the CSV's text.
    const std::optional<double> trip = tripMiles(row.entry.dmcInfo.odometer, row.tripStartOdometer);
    if (!trip) return Number{0.0, 1};
    return Number{printed(*trip, 2), 2};
}

// clang-format off
inline constexpr std::array<NamedColumn, kFixedColumns + kChargerColumns> kNamedColumns = {{
    {ColumnId::Vin, "Vin Number", Kind::Text, 0, ColumnGroup::Vin, 0, nullptr},
    {ColumnId::Timestamp, "Timestamp", Kind::Text, 0, ColumnGroup::Timestamp, 0, nullptr},
    {ColumnId::FaultMark, "Fault?", Kind::Text, 0, ColumnGroup::Fault, 0, nullptr},
    {ColumnId::FaultList, "Fault List", Kind::Text, 0, ColumnGroup::Fault, held::kFault, nullptr},
    {ColumnId::Status, "Status", Kind::Text, 0, ColumnGroup::Fault, held::kFault, nullptr},
    {ColumnId::McFault, "MC Fault", Kind::Integer, 0, ColumnGroup::Fault, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.dmcInfo.faultCode); }},
    {ColumnId::FaultDescription, "Fault Description", Kind::Text, 0, ColumnGroup::Fault, 0, nullptr},
    {ColumnId::Vcu12V, "VCU +12V", Kind::Decimal, 2, ColumnGroup::Fault, held::kFault, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed(static_cast<double>(e.faultInfo.vcu12V) * 0.0928, 2), 2}; }},
    {ColumnId::Vcu5V, "VCU +5V", Kind::Decimal, 2, ColumnGroup::Fault, held::kFault, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed(static_cast<double>(e.faultInfo.vcu5V) * 0.0283, 2), 2}; }},
    {ColumnId::ThermistorVref, "Thermistor Vref (V)", Kind::Decimal, 2, ColumnGroup::Fault, held::kFault, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed(static_cast<double>(e.faultInfo.thermistorVref) * 0.009375 * 8.5, 2), 2}; }},
    {ColumnId::AmbientTemperature, "Ambient Temperature(C)", Kind::Decimal, 1, ColumnGroup::Fault, held::kFault, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed(static_cast<double>(e.faultInfo.ambientTemperature) * 0.503 - 28.307, 1), 1}; }},
    {ColumnId::DashCurrent, "Dash Current(A)", Kind::Text, 0, ColumnGroup::Fault, held::kFault, nullptr},
    {ColumnId::ChargerCurrent, "Charger Current(A)", Kind::Text, 0, ColumnGroup::Fault, held::kFault, nullptr},
    {ColumnId::MotorFanCurrent, "Motor Fan Current (A)", Kind::Text, 0, ColumnGroup::Fault, held::kFault, nullptr},
    {ColumnId::VcuTemperature, "VCU Temperature(C)", Kind::Decimal, 1, ColumnGroup::Fault, held::kFault, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed((static_cast<double>(e.faultInfo.vcuTemperature) * 0.009411 - 0.776) / 0.00286, 1), 1}; }},
    {ColumnId::Speed, "Speed (MPH)", Kind::Decimal, 1, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{tenths(e.dmcInfo.speed), 1}; }},
    {ColumnId::MotorRpm, "Motor RPM", Kind::Integer, 0, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.dmcInfo.motorRpm); }},
    {ColumnId::EstimatedRange, "Estimated Range(mi)", Kind::Decimal, 1, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{tenths(e.dmcInfo.estimatedRange), 1}; }},
    {ColumnId::ControllerTemperature, "Motor Controller Temperature (C)", Kind::Integer, 0, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.dmcInfo.controllerTemperature); }},
    {ColumnId::MotorTemperature, "Motor Temperature (C)", Kind::Integer, 0, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.dmcInfo.motorTemperature); }},
    {ColumnId::MotorVoltage, "Motor Voltage (Vrms)", Kind::Integer, 0, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.dmcInfo.motorVoltage); }},
    {ColumnId::MotorCurrent, "Motor Current (Arms)", Kind::Integer, 0, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.dmcInfo.motorCurrent); }},
    {ColumnId::MotorPower, "Motor Power (I*V in kW)", Kind::Decimal, 2, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed(static_cast<double>(e.dmcInfo.motorCurrent) * static_cast<double>(e.dmcInfo.motorVoltage) * 0.001, 2), 2}; }},
    {ColumnId::AcceleratorPosition, "Accelerator Position (%)", Kind::Integer, 0, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.dmcInfo.acceleratorPosition); }},
    {ColumnId::Odometer, " Odometer (miles)", Kind::Decimal, 2, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed(e.dmcInfo.odometer, 2), 2}; }},
    {ColumnId::TripMiles, "Trip Miles", Kind::Decimal, 2, ColumnGroup::DriveController, 0, [](const RowInput& in) -> std::optional<Number> { return tripMilesValue(in.row); }},
    {ColumnId::KorvelMinSoc, "Korvel Min SOC(%)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.bmsMinSoc); }},
    {ColumnId::BqMinSoc, "BQ116 Min SOC(%)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.bqMinSoc); }},
    {ColumnId::BmsMode, "BMS Mode", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::ChargeStage, "Charge Stage", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::BmsFaults, "BMS Faults", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::Debug1, "Debug 1", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.debug1); }},
    {ColumnId::Debug2, "Debug 2", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.debug2); }},
    {ColumnId::BatteryVoltage, "Battery Voltage (V)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.batteryVoltage); }},
    {ColumnId::BatteryCurrent, "Battery Current (A)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.batteryCurrent); }},
    {ColumnId::CRate, "C-Rate", Kind::Decimal, 2, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed(cRate(e.bmsInfo, in.row.model), 2), 2}; }},
    {ColumnId::BatteryPower, "Battery Power (kW)", Kind::Decimal, 2, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed(batteryPower(e.bmsInfo), 2), 2}; }},
    {ColumnId::TotalEnergy, "Total Energy (kWh)", Kind::Decimal, 3, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { return Number{printed(in.totals.totalEnergy, 3), 3}; }},
    {ColumnId::TotalRegenEnergy, "Total Regen Energy (kWh)", Kind::Decimal, 3, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { return Number{printed(in.totals.totalRegenEnergy, 3), 3}; }},
    {ColumnId::MaxDischargeCurrent, "Max Discharge Current (A)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.maxDischargeCurrent); }},
    {ColumnId::MaxRegenCurrent, "Max Regen Current (A)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.maxRegenCurrent); }},
    {ColumnId::BatteryContactor, "Battery Contactor", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::DischargeContactor, "Discharge Contactor", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::ChargeContactor, "Charge Contactor", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::InsulationMeasurement, "Insulation Measurement", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::ChargeCurrentSetpoint, "Charge Current Setpoint (A)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.chargeCurrentSetpoint); }},
    {ColumnId::ChargeVoltageSetpoint, "Charge Voltage Setpoint (V)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.chargeVoltageSetpoint); }},
    {ColumnId::EndOfCharge, "End of Charge?", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::InterBalanceRequestNumber, "Inter Balance Request Number", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.interBalanceRequestNumber); }},
    {ColumnId::BatteryMaxTemperature, "Battery Max. Temperature (C)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.maxTemperature); }},
    {ColumnId::BatteryMinTemperature, "Battery Min. Temperature (C)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.minTemperature); }},
    {ColumnId::HighCellNum, "High Cell Num", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(highCellNumber(e.bmsInfo, in.row.model)); }},
    {ColumnId::LowCellNum, "Low Cell Num", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(lowCellNumber(e.bmsInfo, in.row.model)); }},
    {ColumnId::HighCellVolts, "High Cell Volts", Kind::Decimal, 3, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{thousandths(e.bmsInfo.highCellMillivolts), 3}; }},
    {ColumnId::LowCellVolts, "Low Cell Volts", Kind::Decimal, 3, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{thousandths(e.bmsInfo.lowCellMillivolts), 3}; }},
    {ColumnId::CellImbalance, "Cell Imbalance (mV)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(int{e.bmsInfo.highCellMillivolts} - int{e.bmsInfo.lowCellMillivolts}); }},
    {ColumnId::ModuleInterbalanceActive, "Module Interbalance Active", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::BmsFirmwareRev, "BMS Firmware Rev", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::BmsHardwareRev, "BMS Hardware Rev", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.hardwareRev); }},
    {ColumnId::HighVoltage, "High Voltage?", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::BmsCustomerCode, "BMS Customer Code", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::ModuleIntrabalanceActive, "Module Intrabalance Active", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::ModuleExists, "Module Exists", Kind::Text, 0, ColumnGroup::BatteryPack, held::kBattery, nullptr},
    {ColumnId::InsulationResistance, "Insulation Resistance (kOhm)", Kind::Integer, 0, ColumnGroup::BatteryPack, held::kBattery, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.bmsInfo.insulationResistance); }},
    {ColumnId::AimLcdSpeed, "AIM LCD Speed", Kind::Decimal, 1, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{printed(e.aimInfo.lcdSpeed / 100.0, 1), 1}; }},
    {ColumnId::AimGearSelected, "AIM Gear Selected", Kind::Integer, 0, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.aimInfo.gearSelected); }},
    {ColumnId::AimStatusBits, "AIM Status Bits", Kind::Text, 0, ColumnGroup::Charger, held::kCharger, nullptr},
    {ColumnId::AimStatusActiveItems, " AIM Status Active Items", Kind::Text, 0, ColumnGroup::Charger, held::kCharger, nullptr},
    {ColumnId::AimChargerErrors, "AIM Charger Errors", Kind::Text, 0, ColumnGroup::Charger, held::kCharger, nullptr},
    {ColumnId::AimJ1772State, "AIM J1772 Charging State", Kind::Text, 0, ColumnGroup::Charger, held::kCharger, nullptr},
    {ColumnId::AimEvseCurrentCapacity, "AIM EVSE Current Capacity (A)", Kind::Integer, 0, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.aimInfo.evseCurrentCapacity); }},
    {ColumnId::AimIsolationImpedance, "AIM Isolation Impedance (Ohm)", Kind::Integer, 0, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.aimInfo.isolationImpedance); }},
    {ColumnId::EltekStatus, "Eltek Charger Status", Kind::Text, 0, ColumnGroup::Charger, held::kCharger, nullptr},
    {ColumnId::EltekMainsCurrent, "Eltek Charger Mains Current (A)", Kind::Decimal, 1, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{tenths(e.aimInfo.eltekMainsCurrent), 1}; }},
    {ColumnId::EltekDcCurrent, "Eltek Charger DC Current (A)", Kind::Decimal, 1, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{tenths(e.aimInfo.eltekDcCurrent), 1}; }},
    {ColumnId::EltekDcVoltage, "Eltek Charger DC Voltage (V)", Kind::Decimal, 1, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return Number{tenths(e.aimInfo.eltekDcVoltage), 1}; }},
    {ColumnId::EltekMainsFrequency, "Eltek Charger Mains Frequency (Hz)", Kind::Integer, 0, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.aimInfo.eltekMainsFrequency); }},
    {ColumnId::EltekPrimaryTemperature, "Eltek Charger Primary Temperature (C)", Kind::Integer, 0, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.aimInfo.eltekPrimaryTemperature); }},
    {ColumnId::EltekSecondaryTemperature, "Eltek Charger Secondary Temperature (C)", Kind::Integer, 0, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.aimInfo.eltekSecondaryTemperature); }},
    {ColumnId::EltekMainsVoltage, "Eltek Charger Mains Voltage (V)", Kind::Integer, 0, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.aimInfo.eltekMainsVoltage); }},
    {ColumnId::EltekMaxPower, "Eltek Charger Max Power (kW)", Kind::Integer, 0, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.aimInfo.eltekMaxPower); }},
    {ColumnId::EltekAvailablePower, "Eltek Charger Available Power (kW)", Kind::Integer, 0, ColumnGroup::Charger, held::kCharger, [](const RowInput& in) -> std::optional<Number> { const LogEntry& e = in.row.entry; return whole(e.aimInfo.eltekAvailablePower); }},
    {ColumnId::EltekErrorBytes, "Eltek Charger Errors (Byte 2 - 0)", Kind::Text, 0, ColumnGroup::Charger, held::kCharger, nullptr},
    {ColumnId::EltekErrorList, " Eltek Charger Error List", Kind::Text, 0, ColumnGroup::Charger, held::kCharger, nullptr},
}};
// clang-format on

constexpr bool idsInOrder() {
    // Runs over all 84 entries at compile time. The enumerators have no explicit values, so they
    // count up from 0 and can be compared with the index directly.
    for (std::size_t i = 0; i < kNamedColumns.size(); ++i)
        if (static_cast<std::size_t>(kNamedColumns[i].id) != i) return false;
    // Reached only when every id matched. An entry left out of the list is caught too: the array's
    // last element would then be zero-filled, with id 0 at place 83. One entry too many does not
    // compile, as the array's size is fixed.
    return true;
}
// titleOf indexes the table with the id, and findColumn and indexOf return a fixed column's id as
// its place. With two entries swapped they would still compile but give the neighbour's title or
// value. A new column therefore goes into ColumnId and kNamedColumns at the same position, and
// kFixedColumns or kChargerColumns grows with it.
static_assert(idsInOrder(), "each named column stands at its id's place");

// The titles of named columns [first, last) joined by commas, as one
// header line holds them.
template <std::size_t First, std::size_t Last>
constexpr std::size_t titleLineSize() {
    // Starts with the commas, one fewer than the titles. The range must hold at least one column,
    // because First == Last would wrap the unsigned subtraction round to a huge size.
    std::size_t size = Last - First - 1;
    // Adds the titles' lengths in bytes. For columns 0 and 1 this is 1 comma + 10 for "Vin Number"
    // + 9 for "Timestamp" = 20.
    for (std::size_t i = First; i < Last; ++i) size += kNamedColumns[i].title.size();
    return size;
}

// The length has to be a constant expression of its own because it is part of the return type,
// hence the separate titleLineSize and the range given as template arguments instead of function
// parameters.
template <std::size_t First, std::size_t Last>
constexpr std::array<char, titleLineSize<First, Last>()> titleLine() {
    // Exactly as long as the text, with no room for a terminating NUL, so users must take the
    // length from the array and not treat its data as a C string.
    std::array<char, titleLineSize<First, Last>()> line{};
    // The next free place, which ends equal to the array's size. If this loop wrote more than
    // titleLineSize counted, evaluating it as a constant would fail to compile.
    std::size_t at = 0;
    for (std::size_t i = First; i < Last; ++i) {
        // The comma goes before each title but the first, so the line neither starts nor ends with
        // one. Code that puts two ranges side by side has to supply the comma between them.
        if (i > First) line[at++] = ',';
        // Copies the title as it stands, blanks included and without CSV quoting. That works
        // because no title in the table contains a comma or a quote; a title that did would need
        // handling here and in titleLineSize.
        for (char c : kNamedColumns[i].title) line[at++] = c;
    }
    // Holds only the titles and commas; the header's line end is not included. For <0, 2> the
    // result is "Vin Number,Timestamp", with the comma at index 10.
    return line;
}

}  // namespace strovik::columns::table
