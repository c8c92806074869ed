#pragma once

#include <array>
#include <string_view>

namespace strovik {

// The 64 fixed titles, VIN to insulation resistance, as one line.
extern const std::string_view fullHeader;
// The 20 charger titles (model 2 only), as one line.
extern const std::string_view aimHeader;
// The 25 module-monitor attribute titles, in row order.
extern const std::array<std::string_view, 25> bpmModHeader;

}  // namespace strovik
