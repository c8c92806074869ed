#pragma once

#include "core/log/log_reader.hpp"
#include "core/log/log_status.hpp"
#include "core/log/records.hpp"

namespace strovik {

// 'D' (and the drive-controller payload inside an old-layout 'F' record):
// 13, 15 or 17 bytes by the capabilities. dmcInfo is left as it was when
// the stream ends inside the payload.
LogStatus getDMCInfo(LogReader& log, const CapabilitiesInfo& caps, DmcInfo& dmcInfo);

}  // namespace strovik
