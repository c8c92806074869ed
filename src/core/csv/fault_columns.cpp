#include "core/csv/column_groups.hpp"
#include "core/csv/fault_tables.hpp"
#include "core/csv/field_format.hpp"
#include "core/csv/number_format.hpp"

namespace strovik {

namespace {

bool anyFault(const FaultInfo& fault, const DmcInfo& dmc) {
    if (dmc.faultCode != 0) return true;
    for (std::uint8_t byte : fault.faultBytes)
        if (byte != 0) return true;
    return false;
}

// Every matching table entry in table order, "display : description",
// joined by " | ". Texts go out exactly as stored, trailing blanks included.
std::string faultDescription(const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike) {
    std::uint64_t faultMask = 0;
    bigToLittleEndian7(fault.faultBytes, faultMask);
    std::string text;
    bool first = true;
    for (const FaultEntry& entry : faultTableFor(logSelectedBike)) {
        if (!faultEntryMatches(entry, faultMask, dmc.faultCode)) continue;
        if (!first) text.append(" | ");
        first = false;
        text.append(entry.displayText);
        text.append(" : ");
        text.append(entry.description);
    }
    return text;
}

void appendRawHexByte(std::string& out, std::uint8_t value) {
    out.append("0x");
    appendHex(out, value, 2);
    out.push_back(',');
}

}  // namespace

void writeFaultMarkColumns(std::string& out, const FaultInfo& fault, const DmcInfo& dmc) {
    out.append(anyFault(fault, dmc) ? "YES," : " ,");

    for (std::uint8_t byte : fault.faultBytes) {
        appendHexToBinary(out, byte);
        out.append("  ");
    }
    out.push_back(',');

    appendHexToBinary(out, fault.status);
    out.push_back(',');

    appendInt(out, dmc.faultCode);
    out.push_back(',');
}

void writeFaultDescriptionColumn(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike) {
    // Some descriptions hold a comma; the cell is quoted then so that the
    // row keeps its columns.
    appendCsvText(out, faultDescription(fault, dmc, logSelectedBike));
    out.push_back(',');
}

void writeFaultMeasurementColumns(std::string& out, const FaultInfo& fault) {
    appendFixed(out, static_cast<double>(fault.vcu12V) * 0.0928, 5, 2);
    out.push_back(',');
    appendFixed(out, static_cast<double>(fault.vcu5V) * 0.0283, 4, 2);
    out.push_back(',');
    appendFixed(out, static_cast<double>(fault.thermistorVref) * 0.009375 * 8.5, 4, 2);
    out.push_back(',');
    appendFixed(out, static_cast<double>(fault.ambientTemperature) * 0.503 - 28.307, 5, 1);
    out.push_back(',');

    // The three currents go out as the raw byte, not scaled.
    appendRawHexByte(out, fault.dashCurrent);
    appendRawHexByte(out, fault.chargerCurrent);
    appendRawHexByte(out, fault.motorFanCurrent);

    appendFixed(out, (static_cast<double>(fault.vcuTemperature) * 0.009411 - 0.776) / 0.00286, 5, 1);
    out.push_back(',');
}

void writeFaultColumns(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike) {
    writeFaultMarkColumns(out, fault, dmc);
    writeFaultDescriptionColumn(out, fault, dmc, logSelectedBike);
    writeFaultMeasurementColumns(out, fault);
}

}  // namespace strovik
