#pragma once
// The columns of a row, once: for a vehicle model and a module-monitor
// column count, every column's title, kind, group and where its value comes
// from in the row's records. The header line, the CSV's cell places and
// every reader of values derive from this table; a reader names a column by
// its ColumnId, never by its title.
//
//   const std::vector<columns::Column> table = columns::columnModel(model, moduleColumns);
//   const std::size_t speed = columns::indexOf(columns::ColumnId::Speed, model);
//   if (auto mph = table[speed].value({row, totals})) use(mph->value);

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/columns/energy_totals.hpp"
#include "core/columns/fault_tables.hpp"
#include "core/log/log_session.hpp"
#include "core/log/records.hpp"

namespace strovik {

// The column groups of a row, in row order.
enum class ColumnGroup : std::uint8_t {
    Vin,              // "Vin Number"
    Timestamp,        // "Timestamp"
    Fault,            // "Fault?" .. "VCU Temperature(C)"
    DriveController,  // "Speed (MPH)" .. "Trip Miles"
    BatteryPack,      // "Korvel Min SOC(%)" .. "Insulation Resistance (kOhm)"
    BatteryModules,   // per-module SOC, cell voltages, currents, temperatures
    Charger,          // model 2 only: "AIM LCD Speed" .. " Eltek Charger Error List"
    ModuleMonitors,   // "M1 Firmware Version" .. per attribute and module
};

namespace columns {

enum class Kind : std::uint8_t {
    Decimal,  // a number printed with a fixed count of decimals
    Integer,  // a whole number
    Text,     // marks, names, bit strings, hexadecimal codes, versions, the VIN and time stamp
};

// The columns a reader may name: the 64 fixed ones in row order, then the
// 20 charger columns (model 2 only).
enum class ColumnId : std::uint8_t {
    Vin,
    Timestamp,
    FaultMark,
    FaultList,
    Status,
    McFault,
    FaultDescription,
    Vcu12V,
    Vcu5V,
    ThermistorVref,
    AmbientTemperature,
    DashCurrent,
    ChargerCurrent,
    MotorFanCurrent,
    VcuTemperature,
    Speed,
    MotorRpm,
    EstimatedRange,
    ControllerTemperature,
    MotorTemperature,
    MotorVoltage,
    MotorCurrent,
    MotorPower,
    AcceleratorPosition,
    Odometer,
    TripMiles,
    KorvelMinSoc,
    BqMinSoc,
    BmsMode,
    ChargeStage,
    BmsFaults,
    Debug1,
    Debug2,
    BatteryVoltage,
    BatteryCurrent,
    CRate,
    BatteryPower,
    TotalEnergy,
    TotalRegenEnergy,
    MaxDischargeCurrent,
    MaxRegenCurrent,
    BatteryContactor,
    DischargeContactor,
    ChargeContactor,
    InsulationMeasurement,
    ChargeCurrentSetpoint,
    ChargeVoltageSetpoint,
    EndOfCharge,
    InterBalanceRequestNumber,
    BatteryMaxTemperature,
    BatteryMinTemperature,
    HighCellNum,
    LowCellNum,
    HighCellVolts,
    LowCellVolts,
    CellImbalance,
    ModuleInterbalanceActive,
    BmsFirmwareRev,
    BmsHardwareRev,
    HighVoltage,
    BmsCustomerCode,
    ModuleIntrabalanceActive,
    ModuleExists,
    InsulationResistance,
    // Charger, model 2 only.
    AimLcdSpeed,
    AimGearSelected,
    AimStatusBits,
    AimStatusActiveItems,
    AimChargerErrors,
    AimJ1772State,
    AimEvseCurrentCapacity,
    AimIsolationImpedance,
    EltekStatus,
    EltekMainsCurrent,
    EltekDcCurrent,
    EltekDcVoltage,
    EltekMainsFrequency,
    EltekPrimaryTemperature,
    EltekSecondaryTemperature,
    EltekMainsVoltage,
    EltekMaxPower,
    EltekAvailablePower,
    EltekErrorBytes,
    EltekErrorList,
};

inline constexpr std::size_t kFixedColumns = 64;
inline constexpr std::size_t kChargerColumns = 20;
inline constexpr std::size_t kMonitorAttributes = 25;

// A number as the CSV prints it: the value its cell reads back as, and the
// decimals it is printed with. A number that a format must show as the CSV
// does is this value, never the unrounded one.
struct Number {
    double value = 0.0;
    int decimals = 0;
};

// What a row's values are taken from: the row's records, and the running
// energy totals of the rows before it (and it) in the same output.
struct RowInput {
    const RowSnapshot& row;
    const EnergyTotals& totals;
};

// The per-module columns, one of each family for every module (and cell).
enum class Family : std::uint8_t {
    Named,  // a fixed or charger column: see id
    ModuleSoc,
    CellVoltage,
    ModuleCurrent,
    PcbaTemperature,
    CellTemperature,
    MonitorAttribute,
};

struct Column;
using NumberReader = std::optional<Number> (*)(const RowInput&, const Column&);
using TextReader = void (*)(const RowInput&, const Column&, std::string& out);

struct Column {
    std::string title;  // exactly as in the header line, blanks included
    Kind kind = Kind::Text;
    int decimals = 0;  // for Decimal: the digits after the point
    ColumnGroup group = ColumnGroup::Vin;
    Family family = Family::Named;
    std::optional<ColumnId> id;  // the fixed and charger columns
    // The record kinds its value comes from (none: every row has a value,
    // as the drive-controller record makes the row).
    RecordsHeld needs = 0;
    // Of a per-module column: module (from 1), cell (from 1) or monitor
    // attribute (from 0).
    std::uint8_t module = 0;
    std::uint8_t cell = 0;
    std::uint8_t attribute = 0;
    // A per-module number column's reader; a named number column reads
    // through its own table entry instead. Both null for a text column.
    NumberReader read = nullptr;
    std::optional<Number> (*readNamed)(const RowInput&) = nullptr;
    TextReader readText = nullptr;  // null for a number column
    // Of a number column: the width the CSV pads its text to with leading
    // blanks (0: none).
    std::uint8_t width = 0;

    // The energy totals grow with every row, whatever the records.
    bool running = false;

    bool numeric() const { return kind != Kind::Text; }
    // Whether the value stays the same from row to row while the records it
    // needs do (a value that needs none comes with the row's own record).
    bool repeatsWithRecords() const { return needs != 0 && !running; }
    // The row's number in this column; nothing for a text column, or a
    // module monitor's cell that the row leaves empty.
    std::optional<Number> value(const RowInput& in) const {
        if (readNamed != nullptr) return readNamed(in);
        return read == nullptr ? std::nullopt : read(in, *this);
    }
    // Appends the row's text in this column: bytes as the log holds them
    // (the CSV's cell without the quotes it may need), empty where the CSV's
    // cell is; nothing for a number column.
    void text(const RowInput& in, std::string& out) const {
        if (readText != nullptr) readText(in, *this, out);
    }
};

// Appends `number` of `column` as the CSV prints it, padding blanks
// included ("nan" and "inf" as well): with the column's width, unless it is
// printed with other decimals than the column's (the trip's "0.0" before
// the odometer moves), which the CSV does not pad.
void appendPrinted(std::string& out, const Column& column, const Number& number);

// The columns of a header written for `model` with `moduleColumns`, in
// column order.
std::vector<Column> columnModel(int model, std::uint8_t moduleColumns);

// The place of a named column in the model's table (the charger columns
// follow the battery modules); npos for a charger column of a model
// without the charger.
std::size_t indexOf(ColumnId id, int model);
inline constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

// The title of a named column.
std::string_view titleOf(ColumnId id);

// The place of a named column in a table; kNoColumn if it has none (a
// charger column of a model without the charger).
std::size_t findColumn(std::span<const Column> table, ColumnId id);

// The place of the column titled exactly `title`, for a title a person
// gave; kNoColumn if none.
std::size_t findTitle(std::span<const Column> table, std::string_view title);

}  // namespace columns

}  // namespace strovik
