#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/csv/column_groups.hpp"
#include "core/csv/csv_dialect.hpp"
#include "core/csv/field_format.hpp"
#include "core/log/model_layout.hpp"
#include "core/csv/fixed_point_cells.hpp"
#include "core/csv/number_format.hpp"

namespace strovik {

namespace {

constexpr std::string_view kBmsModeTexts[4] = {"Standby,", "Charge,", "Drive,", "N/A,"};
constexpr std::string_view kChargeStageTexts[4] = {"Main,", "Equalize,", "Float,", "N/A,"};
constexpr std::string_view kInsulationTexts[4] = {"Correct,", "In Progress,", "Fault,", "N/A,"};

// Pack current (A) that counts as a C-rate of 1 for each model's battery.
double cRateDivisor(int logSelectedBike) {
    switch (logSelectedBike) {
        case 1:
            return 70.0;
        case 2:
            return 90.0;
        default:
            return 40.0;
    }
}

void appendIntCell(std::string& out, long long value) {
    appendInt(out, value);
    out.push_back(',');
}

void appendFlagCell(std::string& out, bool set, std::string_view whenSet, std::string_view whenClear) {
    out.append(set ? whenSet : whenClear);
}

// A kept text without its comma.
std::string_view cellOf(std::string_view text) { return text.substr(0, text.size() - 1); }

}  // namespace

std::string_view bmsModeName(std::uint8_t bmsMode) { return cellOf(kBmsModeTexts[bmsMode & 0x03]); }
std::string_view chargeStageName(std::uint8_t bmsMode) { return cellOf(kChargeStageTexts[(bmsMode & 0x0C) >> 2]); }
std::string_view insulationMeasurementName(std::uint8_t contactorStatus) {
    return cellOf(kInsulationTexts[(contactorStatus & 0x0C) >> 2]);
}

void writeBatteryStatusColumns(std::string& out, const BmsInfo& bms) {
    appendIntCell(out, bms.bmsMinSoc);
    appendIntCell(out, bms.bqMinSoc);
    out.append(kBmsModeTexts[bms.bmsMode & 0x03]);
    out.append(kChargeStageTexts[(bms.bmsMode & 0x0C) >> 2]);

    for (std::uint8_t faults : bms.bmsFaults) {
        appendHexToBinary(out, faults);
        out.append("  ");
    }
    out.push_back(',');
}

float writeBatteryPowerColumns(std::string& out, const BmsInfo& bms, int logSelectedBike) {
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

    const float power = batteryPower(bms);
    at = putFixed<2>(at, power, 6);
    *at++ = ',';
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
    return power;
}

double cRate(const BmsInfo& bms, int logSelectedBike) {
    return -1.0 * (bms.batteryCurrent / cRateDivisor(logSelectedBike));
}

float batteryPower(const BmsInfo& bms) {
    // The product is an int, as both operands promote to int.
    const int product = bms.batteryCurrent * bms.batteryVoltage;
    return static_cast<float>(product / -1000.0);
}

float writeBatteryPackHead(std::string& out, const BmsInfo& bms, int logSelectedBike) {
    writeBatteryStatusColumns(out, bms);
    return writeBatteryPowerColumns(out, bms, logSelectedBike);
}

// Adds one second of operation at power P (kW) to the total it belongs to.
// The sum is taken in double and stored back in single precision, so long
// files round exactly as the totals' width dictates.
void accumulateEnergy(EnergyTotals& totals, float power) {
    if (power > 0.0f)
        totals.totalEnergy = static_cast<float>(static_cast<double>(totals.totalEnergy) + power / 3600.0);
    else if (power < 0.0f)
        totals.totalRegenEnergy = static_cast<float>(static_cast<double>(totals.totalRegenEnergy) + power / 3600.0);
}

template <CsvDialect Dialect>
void writeEnergyTotal(std::string& out, float total) {
    std::array<char, kFixedRoom + 1> cell;
    char* at = pointedFor<Dialect>(putFixed<3>(cell.data(), total, 6), 3);
    *at++ = kSeparatorOf<Dialect>;
    out.append(cell.data(), static_cast<std::size_t>(at - cell.data()));
}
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

    const std::uint8_t contactors = bms.contactorStatus;
    appendFlagCell(out, contactors & 0x01, "Open,", "Closed,");
    appendFlagCell(out, contactors & 0x02, "Closed,", "Open,");
    appendFlagCell(out, contactors & 0x10, "Closed,", "Open,");
    out.append(kInsulationTexts[(contactors & 0x0C) >> 2]);

    appendIntCell(out, bms.chargeCurrentSetpoint);
    appendIntCell(out, bms.chargeVoltageSetpoint);
    appendFlagCell(out, bms.endOfCharge != 0, "Yes,", "No,");
    appendIntCell(out, bms.interBalanceRequestNumber);
    appendIntCell(out, bms.maxTemperature);
    appendIntCell(out, bms.minTemperature);
}

namespace {

// Positions come from the cell array itself, every cell of the model; the
// BMS's own extremes follow and need not agree with them.
struct ModelCells {
    std::array<std::int16_t, 28> values{};
    std::size_t count = 0;
    std::span<const std::int16_t> searched() const { return {values.data(), count}; }
};

ModelCells modelCells(const BmsInfo& bms, int logSelectedBike) {
    const ModelLayout layout = modelLayout(logSelectedBike);
    ModelCells cells;
    cells.count = static_cast<std::size_t>(layout.modulesPerPack * layout.cellsPerModule);
    for (std::size_t i = 0; i < cells.count; ++i) cells.values[i] = static_cast<std::int16_t>(bms.cellMillivolts[i]);
    return cells;
}

}  // namespace

int highCellNumber(const BmsInfo& bms, int logSelectedBike) {
    std::uint8_t position = 0;
    return getIntArrayMax(modelCells(bms, logSelectedBike).searched(), position, nullptr);
}

int lowCellNumber(const BmsInfo& bms, int logSelectedBike) {
    std::uint8_t position = 0;
    return getIntArrayMin(modelCells(bms, logSelectedBike).searched(), position, nullptr);
}

void writeBatteryCellColumns(std::string& out, const BmsInfo& bms, int logSelectedBike) {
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

    for (std::size_t i = 0; i < bms.firmwareRev.size(); ++i) {
        if (i > 0) out.push_back('.');
        appendHex(out, bms.firmwareRev[i], 2);
    }
    out.push_back(',');

    appendIntCell(out, bms.hardwareRev);
    appendFlagCell(out, bms.highVoltage != 0, "Yes,", "No,");

    std::size_t codeLength = 0;
    while (codeLength < bms.customerCode.size() && bms.customerCode[codeLength] != '\0') ++codeLength;
    appendCsvText(out, std::string_view(bms.customerCode.data(), codeLength));
    out.push_back(',');

    if (logSelectedBike == 0) {
        // One byte per module, one mark per cell.
        for (std::uint8_t module : bms.moduleIntrabalanceActive) {
            appendCellHexToBinaryReverse(out, module);
            out.push_back(' ');
        }
    } else {
        appendModuleHexToBinary(out, bms.moduleIntrabalanceActive[0]);
    }
    out.push_back(',');

    appendModuleHexToBinary(out, bms.moduleExists);
    out.push_back(',');
}

void writeInsulationColumn(std::string& out, const BmsInfo& bms) {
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
