/*
 * Maps a column to the record bits its cells depend on, by its group and, for faults and module
 * monitors, its title too; 0 means that no record is needed.
 */
#include "core/ride/column_records.hpp"

namespace strovik::ride {

RecordsHeld columnRecords(ColumnGroup group, std::string_view title) {
    switch (group) {
        case ColumnGroup::Fault:
            if (title == "Fault?" || title == "MC Fault" || title == "Fault Description") return 0;
            return held::kFault;
        case ColumnGroup::BatteryPack:
        case ColumnGroup::BatteryModules:
            return held::kBattery;
        case ColumnGroup::Charger:
            return held::kCharger;
        // The title's second character picks the module: '3' - '0' gives moduleMonitor(3).
        case ColumnGroup::ModuleMonitors:
            // "M<n> ...": module n's monitor.
            if (title.size() > 1 && title[1] >= '1' && title[1] <= '7') return held::moduleMonitor(title[1] - '0');
            return 0;
        case ColumnGroup::Vin:
        case ColumnGroup::Timestamp:
        case ColumnGroup::DriveController:
            return 0;
    }
    // Reached for a group value that is none of the enumerators.
    return 0;
}

}  // namespace strovik::ride
