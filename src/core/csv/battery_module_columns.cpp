#include <cstddef>

#include "core/csv/column_groups.hpp"
#include "core/csv/model_layout.hpp"
#include "core/csv/number_format.hpp"

namespace strovik {

void writeBatteryModuleColumns(std::string& out, const BmsInfo& bms, int logSelectedBike) {
    const ModelLayout layout = modelLayout(logSelectedBike);
    const auto modules = static_cast<std::size_t>(layout.modulesPerPack);
    const auto cellsPerModule = static_cast<std::size_t>(layout.cellsPerModule);

    for (std::size_t m = 0; m < modules; ++m) {
        appendFixed(out, bms.moduleSoc[m] / 2.55, 6, 2);  // 255 is 100 %
        out.push_back(',');
    }
    // The scaled cells are exact fixed-point quotients (appendDecimal).
    for (std::size_t m = 0; m < modules; ++m) {
        for (std::size_t c = 0; c < cellsPerModule; ++c) {
            appendDecimal(out, bms.cellMillivolts[m * cellsPerModule + c], 3, 5);  // mV / 1000.0, "%5.3f"
            out.push_back(',');
        }
    }
    for (std::size_t m = 0; m < modules; ++m) {
        appendDecimal(out, bms.moduleCurrent[m], 2, 8);  // / 100.0, "%8.2f"
        out.push_back(',');
    }
    for (std::size_t m = 0; m < modules; ++m) {
        appendDecimal(out, bms.pcbaTemperature[m], 2, 8);
        out.push_back(',');
    }
    // The last run may close the row, so its commas go between values.
    for (std::size_t m = 0; m < modules; ++m) {
        if (m > 0) out.push_back(',');
        appendDecimal(out, bms.cellTemperature[m], 2, 8);
    }
}

}  // namespace strovik
