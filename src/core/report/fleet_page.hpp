#pragma once
// One page for a fleet: the bikes ranked by state of health with what
// needs a look, then each bike's report as it would stand alone, each
// starting a printed page.

#include <optional>
#include <span>
#include <string>

#include "core/report/stick_report.hpp"

namespace strovik::report {

struct FleetStick {
    std::string name;  // the folder as given, as UTF-8 on one line
    const StickReport* report = nullptr;
};

std::string fleetPage(std::span<const FleetStick> sticks, const std::optional<std::string>& date);

// What a fleet's table flags of one stick, one phrase each.
std::vector<std::string> fleetWarnings(const StickReport& report);

}  // namespace strovik::report
