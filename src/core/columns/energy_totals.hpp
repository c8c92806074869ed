#pragma once
// The running energy totals of one output file: reset by its header line,
// accumulated over its rows.

namespace strovik {

struct EnergyTotals {
    float totalEnergy = 0.0f;       // kWh, sum of positive battery power
    float totalRegenEnergy = 0.0f;  // kWh, sum of negative battery power
};

}  // namespace strovik
