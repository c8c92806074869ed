/*
 * Gathers what a set of logs says of its bike in one pass, followed by two searches for firmware
 * texts, one from each end. Entry i of the read results belongs to log i; a log beyond their end
 * still gives its VIN and model, but no odometer. Each search scans log files again and stops at
 * the first that yields a text.
 */
#include "core/report/bike_facts.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/log/log_session.hpp"

namespace strovik::report {

namespace {

// Nothing when the log has no firmware record before its deciding record.
std::optional<std::vector<std::string>> firmwareTexts(const ride::BookLog& log) {
    auto state = std::make_unique<LogState>();
    state->logSelectedBike = log.read.model;
    LogKindAnswer answer;
    // The scan's result is not needed: the texts are taken from whatever it left in the state.
    static_cast<void>(scanLogKind(*state, log.read.path, answer));
    std::vector<std::string> texts;
    for (const auto& slot : state->logFirmwareInfo) {
        // Bounded by the slot's size, so a text that fills its slot with no terminating zero is
        // read whole and no further.
        const std::size_t length = strnlen(slot.data(), slot.size());
        if (length > 0) texts.emplace_back(slot.data(), length);
    }
    if (texts.empty()) return std::nullopt;
    return texts;
}

}  // namespace

BikeFacts bikeFacts(std::span<const ride::BookLog> logs, std::span<const ReportLog> read) {
    BikeFacts bike;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        if (!logs[i].vin.empty() && std::find(bike.vins.begin(), bike.vins.end(), logs[i].vin) == bike.vins.end())
            bike.vins.push_back(logs[i].vin);
        if (std::find(bike.models.begin(), bike.models.end(), logs[i].read.model) == bike.models.end())
            bike.models.push_back(logs[i].read.model);
        if (i >= read.size()) continue;
        const health::LogHealth& h = read[i].health;
        if (h.odometerMiles) {
            // A log without a distance ends where it starts. Logs of 100 + 20 and 90 + 5 miles
            // give a first odometer of 90 and a last of 120.
            const double end = *h.odometerMiles + h.distanceMiles.value_or(0.0);
            bike.firstOdometerMiles = std::min(bike.firstOdometerMiles.value_or(*h.odometerMiles), *h.odometerMiles);
            bike.lastOdometerMiles = std::max(bike.lastOdometerMiles.value_or(end), end);
        }
    }
    for (std::size_t i = 0; i < logs.size() && bike.firstFirmware.empty(); ++i)
        if (auto texts = firmwareTexts(logs[i])) bike.firstFirmware = std::move(*texts);
    // Counts from size down to 1 and reads i - 1, because an unsigned index would wrap below zero.
    for (std::size_t i = logs.size(); i > 0 && bike.lastFirmware.empty(); --i)
        if (auto texts = firmwareTexts(logs[i - 1])) bike.lastFirmware = std::move(*texts);
    return bike;
}

}  // namespace strovik::report
