#pragma once
// The vehicle-model switch: how many battery modules and cells a row
// carries, and whether it has the charger columns.

#include <cstdint>

namespace strovik {

struct ModelLayout {
    int modulesPerPack;
    int cellsPerModule;
    bool hasChargerColumns;
    std::uint8_t moduleMonitorColumns;  // what a scan reports for the model
};

inline constexpr ModelLayout modelLayout(int logSelectedBike) {
    switch (logSelectedBike) {
        case 1:
            return {2, 12, false, 2};
        case 2:
            return {7, 4, true, 7};
        default:
            return {6, 4, false, 0};
    }
}

}  // namespace strovik
