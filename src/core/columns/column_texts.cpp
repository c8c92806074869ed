/*
 * Decides, by column id, family or monitor attribute, how a cell is written: text cells get a
 * function, number cells a padding width. namedTextReader only hands back the function; the text
 * is made later, when that function is called with a row, the column and the output string. The
 * readers hold no state and append to the string without clearing it, so whatever the caller
 * already put there stays in front. An id that stands in neither named switch silently gets a null
 * reader and width 0.
 */
#include "core/columns/column_texts.hpp"

#include <string>
#include <string_view>

#include "core/columns/battery_values.hpp"
#include "core/columns/bms_texts.hpp"
#include "core/columns/charger_texts.hpp"
#include "core/columns/fault_texts.hpp"
#include "core/columns/monitor_texts.hpp"
#include "core/format/field_format.hpp"
#include "core/format/number_format.hpp"

namespace strovik::columns {

namespace {

// Despite the name, the value may be wider than a byte: the callers ask for 2, 3 or 4 digits,
// depending on the field.
void hexByte(std::string& out, unsigned value, int digits) {
    out.append("0x");
    appendHex(out, value, digits);
}

// Each byte's marks followed by two blanks.
template <std::size_t N>
void byteMarks(std::string& out, const std::array<std::uint8_t, N>& bytes) {
    // The last byte gets its two blanks as well, so a non-empty array leaves a cell that ends in
    // blanks.
    for (const std::uint8_t byte : bytes) {
        appendHexToBinary(out, byte);
        out.append("  ");
    }
}

// Callers pass a masked bit such as status & 0x10, and any nonzero result counts as set.
const char* flag(bool set, const char* whenSet, const char* whenClear) { return set ? whenSet : whenClear; }

}  // namespace

// The lambdas capture nothing, which is what lets them become plain function pointers; a body can
// therefore use only in and out, not id. Commas in a body must stay inside parentheses, or the
// preprocessor would split the body into several macro arguments.
TextReader namedTextReader(ColumnId id) {
    using Id = ColumnId;
    // Each case is its own function: the column calls it through a pointer.
#define STROVIK_TEXT(body) [](const RowInput& in, const Column&, std::string& out) { body; }
    switch (id) {
        case Id::Vin:
            return STROVIK_TEXT(out.append(in.row.vin));
        case Id::Timestamp:
            // Appends by length, leaving off the last character of the field; it does not stop at
            // a NUL, and the field must hold at least one character or size() - 1 would wrap.
            return STROVIK_TEXT(out.append(in.row.entry.timestamp.data(), in.row.entry.timestamp.size() - 1));
        case Id::FaultMark:
            // Without a fault the cell holds one blank rather than being empty.
            return STROVIK_TEXT(out.append(anyFault(in.row.entry.faultInfo, in.row.entry.dmcInfo) ? "YES" : " "));
        case Id::FaultList:
            // Shows the bytes in stored order, so the first group printed is the one
            // bigToLittleEndian7 places in the top bits of the fault mask.
            return STROVIK_TEXT(byteMarks(out, in.row.entry.faultInfo.faultBytes));
        case Id::Status:
            return STROVIK_TEXT(appendHexToBinary(out, in.row.entry.faultInfo.status));
        case Id::FaultDescription:
            return STROVIK_TEXT(
                appendFaultDescription(out, in.row.entry.faultInfo, in.row.entry.dmcInfo, in.row.model));
        case Id::DashCurrent:
            return STROVIK_TEXT(hexByte(out, in.row.entry.faultInfo.dashCurrent, 2));
        case Id::ChargerCurrent:
            return STROVIK_TEXT(hexByte(out, in.row.entry.faultInfo.chargerCurrent, 2));
        case Id::MotorFanCurrent:
            return STROVIK_TEXT(hexByte(out, in.row.entry.faultInfo.motorFanCurrent, 2));
        case Id::BmsMode:
            return STROVIK_TEXT(out.append(bmsModeName(in.row.entry.bmsInfo.bmsMode)));
        case Id::ChargeStage:
            // Derived from the same bmsMode value as the BmsMode column, so the two cells of a row
            // come from one reading.
            return STROVIK_TEXT(out.append(chargeStageName(in.row.entry.bmsInfo.bmsMode)));
        case Id::BmsFaults:
            return STROVIK_TEXT(byteMarks(out, in.row.entry.bmsInfo.bmsFaults));
        case Id::BatteryContactor:
            // The sense is reversed against the next two cases: a set bit reads "Open" here and
            // "Closed" there. A contactorStatus of 0x12 gives "Closed" for all three, and 0x00
            // gives "Closed", "Open", "Open".
            return STROVIK_TEXT(out.append(flag(in.row.entry.bmsInfo.contactorStatus & 0x01, "Open", "Closed")));
        case Id::DischargeContactor:
            return STROVIK_TEXT(out.append(flag(in.row.entry.bmsInfo.contactorStatus & 0x02, "Closed", "Open")));
        case Id::ChargeContactor:
            return STROVIK_TEXT(out.append(flag(in.row.entry.bmsInfo.contactorStatus & 0x10, "Closed", "Open")));
        case Id::InsulationMeasurement:
            return STROVIK_TEXT(out.append(insulationMeasurementName(in.row.entry.bmsInfo.contactorStatus)));
        case Id::EndOfCharge:
            return STROVIK_TEXT(out.append(flag(in.row.entry.bmsInfo.endOfCharge != 0, "Yes", "No")));
        case Id::ModuleInterbalanceActive:
            return STROVIK_TEXT(appendModuleHexToBinary(out, in.row.entry.bmsInfo.moduleInterbalanceActive));
        case Id::BmsFirmwareRev:
            return STROVIK_TEXT(appendFirmware(out, in.row.entry.bmsInfo));
        case Id::HighVoltage:
            return STROVIK_TEXT(out.append(flag(in.row.entry.bmsInfo.highVoltage != 0, "Yes", "No")));
        case Id::BmsCustomerCode:
            return STROVIK_TEXT(out.append(customerCodeOf(in.row.entry.bmsInfo)));
        case Id::ModuleIntrabalanceActive:
            return STROVIK_TEXT(appendIntrabalance(out, in.row.entry.bmsInfo, in.row.model));
        case Id::ModuleExists:
            return STROVIK_TEXT(appendModuleHexToBinary(out, in.row.entry.bmsInfo.moduleExists));
        case Id::AimStatusBits:
            return STROVIK_TEXT(hexByte(out, in.row.entry.aimInfo.statusBits, 4));
        case Id::AimStatusActiveItems:
            return STROVIK_TEXT(appendAimStatusNames(out, in.row.entry.aimInfo.statusBits));
        case Id::AimChargerErrors:
            return STROVIK_TEXT(hexByte(out, in.row.entry.aimInfo.chargerErrors, 3));
        case Id::AimJ1772State:
            return STROVIK_TEXT(hexByte(out, in.row.entry.aimInfo.j1772State, 2));
        case Id::EltekStatus:
            return STROVIK_TEXT(appendEltekStatus(out, in.row.entry.aimInfo.eltekStatus));
        case Id::EltekErrorBytes:
            return STROVIK_TEXT(appendEltekErrorBytes(out, in.row.entry.aimInfo.eltekErrors));
        case Id::EltekErrorList:
            return STROVIK_TEXT(appendEltekErrorNames(out, in.row.entry.aimInfo.eltekErrors));
        // Callers have to test for null before calling the reader.
        default:
            return nullptr;
    }
#undef STROVIK_TEXT
}

std::uint8_t namedWidth(ColumnId id) {
    using Id = ColumnId;
    // A width of 5 means that a three-character value takes up two blanks as well.
    switch (id) {
        case Id::Vcu5V:
        case Id::ThermistorVref:
        case Id::Speed:
            return 4;
        case Id::Vcu12V:
        case Id::AmbientTemperature:
        case Id::VcuTemperature:
        case Id::EstimatedRange:
        case Id::CRate:
        case Id::HighCellVolts:
        case Id::LowCellVolts:
        case Id::CellImbalance:
        case Id::AimLcdSpeed:
        case Id::EltekMainsCurrent:
        case Id::EltekDcCurrent:
        case Id::EltekDcVoltage:
            return 5;
        case Id::MotorPower:
        case Id::BatteryPower:
        case Id::TotalEnergy:
        case Id::TotalRegenEnergy:
            return 6;
        case Id::Odometer:
        case Id::TripMiles:
            return 12;
        // Text columns end up here too, as do number columns printed without padding.
        default:
            return 0;
    }
}

void monitorText(const RowInput& in, const Column& column, std::string& out) {
    // The row's highest module number decides how many monitors are printed, with the slot count
    // passed along as the limit.
    const std::uint32_t printed = printedModuleMonitors(in.row.highestModuleNumber,
                                                        static_cast<std::uint8_t>(kModuleMonitorSlots));
    // Returning without appending leaves the cell empty while the column itself remains. With
    // printed at 3, module 3 reads pmsInfo[2] and module 4 writes nothing.
    if (column.module > printed) return;
    // Module numbers count from 1 and array slots from 0; a column with module 0 must not reach
    // this line, because the unsigned subtraction would wrap.
    appendModuleMonitorAttribute(out, in.row.entry.pmsInfo[column.module - 1U], column.attribute);
}

std::uint8_t familyWidth(Family family) {
    switch (family) {
        case Family::ModuleSoc:
            return 6;
        case Family::CellVoltage:
            return 5;
        case Family::ModuleCurrent:
        case Family::PcbaTemperature:
        case Family::CellTemperature:
            return 8;
        default:
            return 0;
    }
}

// Attributes count from 0 in the order of bpmModHeader, so 1 and 5 have to move along if that list
// is reordered. With this format 5.012 prints as one blank and five characters.
std::uint8_t monitorWidth(std::size_t attribute) {
    // The RS-485 and heater voltages, "%6.3f".
    return attribute == 1 || attribute == 5 ? 6 : 0;
}

}  // namespace strovik::columns
