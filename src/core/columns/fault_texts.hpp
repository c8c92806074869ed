#pragma once
// The fault record's text cells, and the fault-table entries a row shows.

#include <string>
#include <vector>

#include "core/columns/fault_tables.hpp"
#include "core/log/records.hpp"

namespace strovik {

// Single cells of the fault group, without quotes or comma: whether "Fault?" says
// "YES", and the "Fault Description" (every matching table entry in table
// order, "display : description", joined by " | ").
bool anyFault(const FaultInfo& fault, const DmcInfo& dmc);
void appendFaultDescription(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike);

namespace columns {

// The fault-table entries the row's fault record and drive-controller
// fault code show, in table order: what "Fault Description" lists, as
// values (each entry's display text and description apart).
void matchingFaults(const FaultInfo& fault, const DmcInfo& dmc, int model, std::vector<const FaultEntry*>& out);

}  // namespace columns

}  // namespace strovik
