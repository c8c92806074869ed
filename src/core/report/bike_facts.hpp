#pragma once
// Which bike a stick is of: its VIN (or VINs, when the logs name more than
// one), its model, the texts of its firmware record, and the odometer at
// the first and the last log.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/report/report_read.hpp"
#include "core/ride/ride_book.hpp"

namespace strovik::report {

struct BikeFacts {
    std::vector<std::string> vins;  // the logs' whole VINs (bytes), distinct, in the logs' order
    std::vector<int> models;        // distinct, in the logs' order
    // The firmware record's texts (bytes) of the first and the last log
    // that has one; empty texts left out.
    std::vector<std::string> firstFirmware;
    std::vector<std::string> lastFirmware;
    std::optional<double> firstOdometerMiles;  // the lowest odometer a log starts at
    std::optional<double> lastOdometerMiles;   // the highest a log ends at
};

// From the logs as planned and as read; reads the preamble of the first
// and last log again for their firmware texts.
BikeFacts bikeFacts(std::span<const ride::BookLog> logs, std::span<const ReportLog> read);

}  // namespace strovik::report
