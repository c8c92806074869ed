/*
 * Turns one charger record into its run of row cells, appended to whatever the caller's string
 * already holds. The cell helpers add a comma after their value, while values appended directly
 * need their own push_back, and the last one gets none. The order of the calls is the column
 * order, so it has to stay in step with the titles in aimHeader.
 */
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/columns/charger_texts.hpp"
#include "core/csv/column_groups.hpp"
#include "core/format/number_format.hpp"

namespace strovik {

namespace {

// value / 10.0, "%5.1f"
void appendTenths(std::string& out, std::uint16_t value) {
    // The width of 5 is a minimum: 123 gives " 12.3", but 65535 gives "6553.5", six characters.
    appendDecimal(out, value, 1, 5);
    out.push_back(',');
}

void appendIntCell(std::string& out, long long value) {
    appendInt(out, value);
    out.push_back(',');
}

void appendHexCell(std::string& out, unsigned value, int digits) {
    out.append("0x");
    appendHex(out, value, digits);
    out.push_back(',');
}

}  // namespace

void writeChargerColumns(std::string& out, const AimInfo& aim) {
    out.push_back(',');

    appendFixed(out, aim.lcdSpeed / 100.0, 5, 1);
    out.push_back(',');
    appendIntCell(out, aim.gearSelected);
    appendHexCell(out, aim.statusBits, 4);
    appendAimStatusNames(out, aim.statusBits);
    out.push_back(',');
    appendHexCell(out, aim.chargerErrors, 3);
    appendHexCell(out, aim.j1772State, 2);
    appendIntCell(out, aim.evseCurrentCapacity);
    appendIntCell(out, aim.isolationImpedance);

    appendEltekStatus(out, aim.eltekStatus);
    out.push_back(',');

    appendTenths(out, aim.eltekMainsCurrent);
    appendTenths(out, aim.eltekDcCurrent);
    appendTenths(out, aim.eltekDcVoltage);
    appendIntCell(out, aim.eltekMainsFrequency);
    appendIntCell(out, aim.eltekPrimaryTemperature);
    appendIntCell(out, aim.eltekSecondaryTemperature);
    appendIntCell(out, aim.eltekMainsVoltage);
    appendIntCell(out, aim.eltekMaxPower);
    appendIntCell(out, aim.eltekAvailablePower);

    appendEltekErrorBytes(out, aim.eltekErrors);
    out.push_back(',');
    // With no named error this appends nothing, and the comma before it still marks an empty
    // twentieth cell.
    appendEltekErrorNames(out, aim.eltekErrors);
}

}  // namespace strovik
