#pragma once

#include "core/log/log_reader.hpp"
#include "core/log/log_status.hpp"
#include "core/log/records.hpp"

namespace strovik {

// 'E': the 32-byte charger-interface record, replaced whole. aimInfo is left
// untouched when the stream ends inside the payload.
LogStatus getAimInfo(LogReader& log, AimInfo& aimInfo);

}  // namespace strovik
