#pragma once

#include "core/log/log_reader.hpp"
#include "core/log/log_status.hpp"
#include "core/log/records.hpp"

namespace strovik {

// 'B' (and the battery payload inside an old-layout 'F' record): 184 bytes
// for model 0, 144 for models 1 and 2. Only the fields the model's layout
// carries are written; the rest keep their values. On a short read every
// remaining byte is consumed and bmsInfo is left untouched.
LogStatus getBMSInfo(LogReader& log, int logSelectedBike, const CapabilitiesInfo& caps, BmsInfo& bmsInfo);

// Modules and cell-voltage entries in the battery record of each model.
int bmsModuleCount(int logSelectedBike);
int bmsCellCount(int logSelectedBike);

}  // namespace strovik
