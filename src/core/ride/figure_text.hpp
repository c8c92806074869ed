#pragma once
// How the ride shows its durations: hours, minutes and seconds. (Its
// numbers are fixedText's, format/fixed_text.hpp.)

#include <cstdint>
#include <string>

namespace strovik::ride {

// "h:mm:ss" (hours as many as needed), or "-h:mm:ss".
std::string durationText(std::int64_t seconds);

}  // namespace strovik::ride
