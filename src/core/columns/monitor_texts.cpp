/*
 * Writes the module-monitor attributes of a record as text cells. Each table entry pairs a
 * function that reduces the record to one 64-bit integer with a function that prints that integer,
 * and appendModuleMonitorAttribute runs the two in turn. The printing half sees nothing but the
 * integer, so whatever a cell shows has to be packed into it. A separate function limits how many
 * modules a row prints.
 */
#include "core/columns/monitor_texts.hpp"

#include <algorithm>

#include "core/format/field_format.hpp"
#include "core/format/number_format.hpp"

namespace strovik {

namespace {

// millivolts / 1000.0, "%6.3f"
void appendMillivoltsAsVolts(std::string& out, std::uint64_t millivolts) {
    // The cast keeps the low 16 bits, so this suits 16-bit readings only. 5012 prints as " 5.012",
    // padded to six characters.
    appendDecimal(out, static_cast<std::uint16_t>(millivolts), 3, 6);
}

// Only the low 16 bits survive the cast; a wider status needs its own writer, as bpmCommStatus
// has.
void appendHex4(std::string& out, std::uint64_t value) {
    out.append("0x");
    appendHex(out, static_cast<std::uint16_t>(value), 4);
}

// Takes the low eight bits and drops the rest, so the field behind it must fit in one byte.
void appendMarks(std::string& out, std::uint64_t value) { appendHexToBinary(out, static_cast<std::uint8_t>(value)); }

void appendNumber(std::string& out, std::uint64_t value) { appendInt(out, static_cast<long long>(value)); }

}  // namespace

// In the order of the header's attribute titles.
const std::array<MonitorAttribute, kModuleMonitorAttributes> kMonitorAttributes = {{
    {[](const PmsModuleRecord& r) -> std::uint64_t {
         // Packs three parts into one integer, a byte each: version 1.2.3 becomes 0x010203. The
         // first two are widened to 64 bits before the shift.
         return std::uint64_t{r.firmwareMajor} << 16 | std::uint64_t{r.firmwareMinor} << 8 | r.firmwarePatch;
     },
     [](std::string& out, std::uint64_t v) {
         // Unpacks in the same order as the packing above, so 0x010203 prints as "01.02.03".
         // Shifts and masks in both halves must change together.
         appendZeroPadded(out, (v >> 16) & 0xFF, 2);
         out.push_back('.');
         appendZeroPadded(out, (v >> 8) & 0xFF, 2);
         out.push_back('.');
         appendZeroPadded(out, v & 0xFF, 2);
     }},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.rs485Millivolts; }, appendMillivoltsAsVolts, true},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.fanMilliamps; }, appendNumber},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.heaterEnableDesired; }, appendMarks},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.heaterEnableActual; }, appendMarks},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.heaterMillivolts; }, appendMillivoltsAsVolts, true},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.heaterMilliamps; }, appendNumber},
    // Tenths of a kelvin to whole degrees Celsius; int division truncates
    // toward zero, so -0.9 C reads as 0.
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.temperatureReference; },
     [](std::string& out, std::uint64_t v) { appendInt(out, (static_cast<int>(v) - 2731) / 10); }},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.relativeHumidity; }, appendNumber},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.fanEnabled; }, appendNumber},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bpmCommStatus; },
     [](std::string& out, std::uint64_t v) {
         // Passes the value on uncut with eight digits, because appendHex4 would lose everything
         // above bit 15.
         out.append("0x");
         appendHex(out, v, 8);
     }},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bqFetStatus; }, appendHex4},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bqSafetyStatus; }, appendHex4},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bqPermanentFailStatus; }, appendHex4},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bqChargeStatus; }, appendHex4},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bqRebuildCount; }, appendNumber},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bqSafetyFlags; }, appendHex4},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bqSystemFlags; }, appendHex4},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bqInternalFlags1; }, appendHex4},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bqInternalFlags2; }, appendHex4},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.bpmSystemFlags; }, appendHex4},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.heaterVoltageBadBits; }, appendMarks},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.heaterCurrentBadBits; }, appendMarks},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.heaterResistanceBadBits; }, appendMarks},
    {[](const PmsModuleRecord& r) -> std::uint64_t { return r.heaterErrorCount; }, appendNumber},
}};

// The attribute is a 0-based place in the table and is not range-checked, so it must be below
// kModuleMonitorAttributes. Text is added to the end of out without quotes or a separator.
void appendModuleMonitorAttribute(std::string& out, const PmsModuleRecord& record, std::size_t attribute) {
    kMonitorAttributes[attribute].write(out, kMonitorAttributes[attribute].input(record));
}

// The smallest of the three limits wins. If there are at least 3 slots, a highest number of 5 with
// 3 columns gives 3, and a highest number of 2 gives 2, leaving the third module's cells empty. A
// highest number of 0 prints no module at all.
std::uint32_t printedModuleMonitors(std::uint32_t highestModuleNumber, std::uint8_t moduleColumns) {
    // The header fixed the column count for the whole file; every row keeps
    // to it so that values stay under their titles. Modules that have not
    // reached the row's highest number yet leave their cells empty.
    return std::min({highestModuleNumber, std::uint32_t{moduleColumns}, std::uint32_t{kModuleMonitorSlots}});
}

}  // namespace strovik
