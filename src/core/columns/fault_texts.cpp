/*
 * Turns a row's fault bytes and drive-controller code into a yes or no, one joined text, or a list
 * of table entries. The text and the list both go through forEachMatchingFault, so they agree in
 * content and order.
 */
#include "core/columns/fault_texts.hpp"

#include "core/columns/fault_tables.hpp"

namespace strovik {

// Looks at the raw values, not the tables: a code without an entry, such as 100, still counts as a
// fault although its description stays empty.
bool anyFault(const FaultInfo& fault, const DmcInfo& dmc) {
    if (dmc.faultCode != 0) return true;
    for (std::uint8_t byte : fault.faultBytes)
        if (byte != 0) return true;
    return false;
}

void appendFaultDescription(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike) {
    bool first = true;
    forEachMatchingFault(fault.faultBytes, dmc.faultCode, logSelectedBike, [&](const FaultEntry& entry) {
        if (!first) out.append(" | ");
        first = false;
        out.append(entry.displayText);
        out.append(" : ");
        out.append(entry.description);
    });
}

namespace columns {

void matchingFaults(const FaultInfo& fault, const DmcInfo& dmc, int model, std::vector<const FaultEntry*>& out) {
    // The caller's vector is reused, so old entries must go first. The pointers refer to the
    // constant tables and are not owned.
    out.clear();
    forEachMatchingFault(fault.faultBytes, dmc.faultCode, model,
                         [&](const FaultEntry& entry) { out.push_back(&entry); });
}

}  // namespace columns

}  // namespace strovik
