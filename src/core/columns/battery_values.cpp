#include "core/columns/battery_values.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/format/field_format.hpp"
#include "core/log/model_layout.hpp"

namespace strovik {

namespace {

constexpr std::string_view kBmsModeNames[4] = {"Standby", "Charge", "Drive", "N/A"};
constexpr std::string_view kChargeStageNames[4] = {"Main", "Equalize", "Float", "N/A"};
constexpr std::string_view kInsulationNames[4] = {"Correct", "In Progress", "Fault", "N/A"};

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

std::string_view bmsModeName(std::uint8_t bmsMode) { return kBmsModeNames[bmsMode & 0x03]; }
std::string_view chargeStageName(std::uint8_t bmsMode) { return kChargeStageNames[(bmsMode & 0x0C) >> 2]; }
std::string_view insulationMeasurementName(std::uint8_t contactorStatus) {
    return kInsulationNames[(contactorStatus & 0x0C) >> 2];
}

double cRate(const BmsInfo& bms, int logSelectedBike) {
    return -1.0 * (bms.batteryCurrent / cRateDivisor(logSelectedBike));
}

float batteryPower(const BmsInfo& bms) {
    // The product is an int, as both operands promote to int.
    const int product = bms.batteryCurrent * bms.batteryVoltage;
    return static_cast<float>(product / -1000.0);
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

int highCellNumber(const BmsInfo& bms, int logSelectedBike) {
    std::uint8_t position = 0;
    return getIntArrayMax(modelCells(bms, logSelectedBike).searched(), position, nullptr);
}

int lowCellNumber(const BmsInfo& bms, int logSelectedBike) {
    std::uint8_t position = 0;
    return getIntArrayMin(modelCells(bms, logSelectedBike).searched(), position, nullptr);
}

}  // namespace strovik
