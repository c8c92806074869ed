#pragma once

#include "core/log/log_reader.hpp"
#include "core/log/log_status.hpp"
#include "core/log/records.hpp"

namespace strovik {

// 'F': the 35 bytes of the fault and VCU record. faultInfo is left as it
// was when the stream ends inside the payload.
LogStatus getFaultInfo(LogReader& log, FaultInfo& faultInfo);

}  // namespace strovik
