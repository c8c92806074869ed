#pragma once

#include <cstdint>

#include "core/log/log_reader.hpp"
#include "core/log/records.hpp"

namespace strovik {

// 'M': a module-number character '1' to '7' and a 45-byte report that
// replaces that module's slot. On success raises highestModuleNumber and
// sets lastRecordKind to the module number plus 4. A bad module character
// (or the end of the stream in its place) consumes that one byte only.
int getPMSInfo(LogReader& log, PmsInfo& slots, std::int8_t& lastRecordKind,
               std::uint32_t& highestModuleNumber);

}  // namespace strovik
