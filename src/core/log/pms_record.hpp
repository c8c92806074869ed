#pragma once

#include <cstdint>

#include "core/log/log_reader.hpp"
#include "core/log/log_status.hpp"
#include "core/log/records.hpp"

namespace strovik {

// 'M': a module-number character '1' to '7' and a 45-byte report that
// replaces that module's slot. On success raises highestModuleNumber and
// sets moduleNumber (1 to 7) to the module whose slot was written. A bad
// module character (or the end of the stream in its place) is damage and
// consumes that one byte only.
LogStatus getPMSInfo(LogReader& log, PmsInfo& slots, std::uint32_t& highestModuleNumber, int& moduleNumber);

// The same walk over an 'M' record, the module character checked and
// highestModuleNumber and moduleNumber set alike, without decoding the
// report: for a reader that takes no module-monitor values.
LogStatus passPMSInfo(LogReader& log, std::uint32_t& highestModuleNumber, int& moduleNumber);

}  // namespace strovik
