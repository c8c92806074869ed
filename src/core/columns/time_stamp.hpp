#pragma once
// The rows' time stamps as seconds, for the figures that span a ride.

#include <cstdint>
#include <optional>
#include <string_view>

namespace strovik::columns {

// Seconds since 2000-01-01 00:00:00 of a "YYYY-MM-DD hh:mm:ss" time stamp;
// nothing when a field is not two decimal digits or out of range.
std::optional<std::int64_t> timestampSeconds(std::string_view timestamp);

}  // namespace strovik::columns
