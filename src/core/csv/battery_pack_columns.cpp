/*
 * Writes the battery pack's cells of one CSV row, from the two SOC minima to the insulation
 * resistance, by appending to the caller's string. writeBatteryPackColumns runs the whole group:
 * the head returns the row's power, that power feeds the energy totals, and the tail follows. The
 * totals belong to the caller and carry over between calls, so a call counts as one more row. Each
 * cell ends with its separator, the last one too.
 */
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/columns/bms_texts.hpp"
#include "core/csv/column_groups.hpp"
#include "core/csv/csv_dialect.hpp"
#include "core/format/field_format.hpp"
#include "core/format/fixed_point_cells.hpp"
#include "core/format/number_format.hpp"
#include "core/log/model_layout.hpp"

namespace strovik {

namespace {

void appendIntCell(std::string& out, long long value) {
    appendInt(out, value);
    out.push_back(',');
}

// The texts bring their own commas, unlike appendIntCell, which adds one.
void appendFlagCell(std::string& out, bool set, std::string_view whenSet, std::string_view whenClear) {
    out.append(set ? whenSet : whenClear);
}

}  // namespace

void writeBatteryStatusColumns(std::string& out, const BmsInfo& bms) {
    appendIntCell(out, bms.bmsMinSoc);
    appendIntCell(out, bms.bqMinSoc);
    // One byte gives both cells: bits 0-1 select the mode and bits 2-3 the charge stage, so 0x06
    // prints "Drive,Equalize,".
    out.append(bmsModeName(bms.bmsMode));
    out.push_back(',');
    out.append(chargeStageName(bms.bmsMode));
    out.push_back(',');

    // Two spaces follow each byte, the last one too, so the cell ends in spaces before its comma.
    for (std::uint8_t faults : bms.bmsFaults) {
        appendHexToBinary(out, faults);
        out.append("  ");
    }
    out.push_back(',');
}

float writeBatteryPowerColumns(std::string& out, const BmsInfo& bms, int logSelectedBike) {
    // Eight characters cover the longest of the four integer cells, "-32768,"; the two fixed-point
    // cells get kFixedRoom each.
    std::array<char, 4 * 8 + 2 * kFixedRoom> cells;
    char* at = cells.data();
    for (const int value : {int{bms.debug1}, int{bms.debug2}, int{bms.batteryVoltage}, int{bms.batteryCurrent}}) {
        at = putDecimal<0>(at, value, 0);
        *at++ = ',';
    }

    // Discharge (negative current) is a positive C-rate; zero current keeps
    // the sign of the product and prints "-0.00".
    at = putFixed<2>(at, cRate(bms, logSelectedBike), 5);
    *at++ = ',';

    // The cell and the energy totals are both made from this single-precision value.
    const float power = batteryPower(bms);
    at = putFixed<2>(at, power, 6);
    *at++ = ',';
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
    return power;
}

// Returns the power for writeEnergyTotals, whose two cells belong between the head and the tail.
float writeBatteryPackHead(std::string& out, const BmsInfo& bms, int logSelectedBike) {
    writeBatteryStatusColumns(out, bms);
    return writeBatteryPowerColumns(out, bms, logSelectedBike);
}

template <CsvDialect Dialect>
void writeEnergyTotal(std::string& out, float total) {
    std::array<char, kFixedRoom + 1> cell;
    char* at = pointedFor<Dialect>(putFixed<3>(cell.data(), total, 6), 3);
    *at++ = kSeparatorOf<Dialect>;
    out.append(cell.data(), static_cast<std::size_t>(at - cell.data()));
}
// The template's body is in this source file, so others link to these two instantiations.
template void writeEnergyTotal<CsvDialect::Comma>(std::string&, float);
template void writeEnergyTotal<CsvDialect::Semicolon>(std::string&, float);

void writeEnergyTotals(std::string& out, float batteryPower, EnergyTotals& totals) {
    accumulateEnergy(totals, batteryPower);
    writeEnergyTotal(out, totals.totalEnergy);
    writeEnergyTotal(out, totals.totalRegenEnergy);
}

void writeBatteryLimitColumns(std::string& out, const BmsInfo& bms) {
    appendIntCell(out, bms.maxDischargeCurrent);
    appendIntCell(out, bms.maxRegenCurrent);

    // Bit 0 reads the other way round from bits 1 and 4: set means open. A status of 0 therefore
    // prints "Closed,Open,Open,".
    const std::uint8_t contactors = bms.contactorStatus;
    appendFlagCell(out, contactors & 0x01, "Open,", "Closed,");
    appendFlagCell(out, contactors & 0x02, "Closed,", "Open,");
    appendFlagCell(out, contactors & 0x10, "Closed,", "Open,");
    out.append(insulationMeasurementName(contactors));
    out.push_back(',');

    appendIntCell(out, bms.chargeCurrentSetpoint);
    appendIntCell(out, bms.chargeVoltageSetpoint);
    appendFlagCell(out, bms.endOfCharge != 0, "Yes,", "No,");
    appendIntCell(out, bms.interBalanceRequestNumber);
    appendIntCell(out, bms.maxTemperature);
    appendIntCell(out, bms.minTemperature);
}

void writeBatteryCellColumns(std::string& out, const BmsInfo& bms, int logSelectedBike) {
    // The longest cells here take seven characters with their comma, "65.535," and "-65535,", so
    // eight for each is enough.
    std::array<char, 5 * 8 + kDecimalRoom> text;
    char* at = putDecimal<0>(text.data(), highCellNumber(bms, logSelectedBike), 0);
    *at++ = ',';
    at = putDecimal<0>(at, lowCellNumber(bms, logSelectedBike), 0);
    *at++ = ',';
    // mV / 1000.0 as "%5.3f", the exact fixed-point quotients.
    at = putDecimal<3>(at, bms.highCellMillivolts, 5);
    *at++ = ',';
    at = putDecimal<3>(at, bms.lowCellMillivolts, 5);
    *at++ = ',';
    // The difference of two 16-bit values is exact as a double, so "%5.0f"
    // of it prints the integer (and 0, not -0, when they are equal).
    at = putDecimal<0>(at, int{bms.highCellMillivolts} - int{bms.lowCellMillivolts}, 5);
    *at++ = ',';
    out.append(text.data(), static_cast<std::size_t>(at - text.data()));
}

void writeBatteryIdentityColumns(std::string& out, const BmsInfo& bms, int logSelectedBike) {
    appendModuleHexToBinary(out, bms.moduleInterbalanceActive);
    out.push_back(',');

    columns::appendFirmware(out, bms);
    out.push_back(',');

    appendIntCell(out, bms.hardwareRev);
    appendFlagCell(out, bms.highVoltage != 0, "Yes,", "No,");

    // The code is free text from the record, so it is quoted where needed: A,B stays one cell
    // instead of becoming two.
    appendCsvText(out, columns::customerCodeOf(bms));
    out.push_back(',');

    columns::appendIntrabalance(out, bms, logSelectedBike);
    out.push_back(',');

    appendModuleHexToBinary(out, bms.moduleExists);
    out.push_back(',');
}

void writeInsulationColumn(std::string& out, const BmsInfo& bms) {
    // The upper half of the range does not fit the signed 32-bit value passed below: 4294967295
    // would turn into -1. It takes the wider integer path instead.
    if (bms.insulationResistance > 0x7FFFFFFFU) {
        appendIntCell(out, bms.insulationResistance);
        return;
    }
    std::array<char, kDecimalRoom + 1> cell;
    char* at = putDecimal<0>(cell.data(), static_cast<std::int32_t>(bms.insulationResistance), 0);
    *at++ = ',';
    out.append(cell.data(), static_cast<std::size_t>(at - cell.data()));
}

void writeBatteryPackTail(std::string& out, const BmsInfo& bms, int logSelectedBike) {
    writeBatteryLimitColumns(out, bms);
    writeBatteryCellColumns(out, bms, logSelectedBike);
    writeBatteryIdentityColumns(out, bms, logSelectedBike);
    writeInsulationColumn(out, bms);
}

void writeBatteryPackColumns(std::string& out, const BmsInfo& bms, int logSelectedBike, EnergyTotals& totals) {
    const float power = writeBatteryPackHead(out, bms, logSelectedBike);
    writeEnergyTotals(out, power, totals);
    writeBatteryPackTail(out, bms, logSelectedBike);
}

}  // namespace strovik
