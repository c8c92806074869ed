#pragma once
// The battery pack's values that are worked out, not read: the power, the
// C-rate, the extreme cells' places, the energy totals, and the texts of
// its modes.

#include <cstdint>
#include <string_view>

#include "core/columns/energy_totals.hpp"
#include "core/log/records.hpp"

namespace strovik {

// The "Battery Power (kW)" the head prints, which the totals accumulate.
float batteryPower(const BmsInfo& bms);
// The "C-Rate" the head prints: discharge (negative current) is positive.
double cRate(const BmsInfo& bms, int logSelectedBike);
// "High Cell Num" and "Low Cell Num": the places (from 1) of the highest and
// lowest cell of the model's cell array.
int highCellNumber(const BmsInfo& bms, int logSelectedBike);
int lowCellNumber(const BmsInfo& bms, int logSelectedBike);
// The power added to the total it belongs to, one second of it.
void accumulateEnergy(EnergyTotals& totals, float batteryPower);
// The texts of "BMS Mode", "Charge Stage" and "Insulation Measurement".
std::string_view bmsModeName(std::uint8_t bmsMode);
std::string_view chargeStageName(std::uint8_t bmsMode);
std::string_view insulationMeasurementName(std::uint8_t contactorStatus);

}  // namespace strovik
