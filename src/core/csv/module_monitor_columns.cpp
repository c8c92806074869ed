#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/csv/column_groups.hpp"
#include "core/csv/field_format.hpp"
#include "core/csv/number_format.hpp"

namespace strovik {

namespace {

using AttributeWriter = void (*)(std::string&, const PmsModuleRecord&);

// millivolts / 1000.0, "%6.3f"
void appendMillivoltsAsVolts(std::string& out, std::uint16_t millivolts) { appendDecimal(out, millivolts, 3, 6); }

void appendHex4(std::string& out, std::uint16_t value) {
    out.append("0x");
    appendHex(out, value, 4);
}

// One writer per attribute, in the order of the header's attribute titles.
constexpr std::array<AttributeWriter, kModuleMonitorAttributes> attributeWriters = {
    [](std::string& out, const PmsModuleRecord& r) {
        appendZeroPadded(out, r.firmwareMajor, 2);
        out.push_back('.');
        appendZeroPadded(out, r.firmwareMinor, 2);
        out.push_back('.');
        appendZeroPadded(out, r.firmwarePatch, 2);
    },
    [](std::string& out, const PmsModuleRecord& r) { appendMillivoltsAsVolts(out, r.rs485Millivolts); },
    [](std::string& out, const PmsModuleRecord& r) { appendInt(out, r.fanMilliamps); },
    [](std::string& out, const PmsModuleRecord& r) { appendHexToBinary(out, r.heaterEnableDesired); },
    [](std::string& out, const PmsModuleRecord& r) { appendHexToBinary(out, r.heaterEnableActual); },
    [](std::string& out, const PmsModuleRecord& r) { appendMillivoltsAsVolts(out, r.heaterMillivolts); },
    [](std::string& out, const PmsModuleRecord& r) { appendInt(out, r.heaterMilliamps); },
    // Tenths of a kelvin to whole degrees Celsius; int division truncates
    // toward zero, so -0.9 C reads as 0.
    [](std::string& out, const PmsModuleRecord& r) { appendInt(out, (int{r.temperatureReference} - 2731) / 10); },
    [](std::string& out, const PmsModuleRecord& r) { appendInt(out, r.relativeHumidity); },
    [](std::string& out, const PmsModuleRecord& r) { appendInt(out, r.fanEnabled); },
    [](std::string& out, const PmsModuleRecord& r) {
        out.append("0x");
        appendHex(out, r.bpmCommStatus, 8);
    },
    [](std::string& out, const PmsModuleRecord& r) { appendHex4(out, r.bqFetStatus); },
    [](std::string& out, const PmsModuleRecord& r) { appendHex4(out, r.bqSafetyStatus); },
    [](std::string& out, const PmsModuleRecord& r) { appendHex4(out, r.bqPermanentFailStatus); },
    [](std::string& out, const PmsModuleRecord& r) { appendHex4(out, r.bqChargeStatus); },
    [](std::string& out, const PmsModuleRecord& r) { appendInt(out, r.bqRebuildCount); },
    [](std::string& out, const PmsModuleRecord& r) { appendHex4(out, r.bqSafetyFlags); },
    [](std::string& out, const PmsModuleRecord& r) { appendHex4(out, r.bqSystemFlags); },
    [](std::string& out, const PmsModuleRecord& r) { appendHex4(out, r.bqInternalFlags1); },
    [](std::string& out, const PmsModuleRecord& r) { appendHex4(out, r.bqInternalFlags2); },
    [](std::string& out, const PmsModuleRecord& r) { appendHex4(out, r.bpmSystemFlags); },
    [](std::string& out, const PmsModuleRecord& r) { appendHexToBinary(out, r.heaterVoltageBadBits); },
    [](std::string& out, const PmsModuleRecord& r) { appendHexToBinary(out, r.heaterCurrentBadBits); },
    [](std::string& out, const PmsModuleRecord& r) { appendHexToBinary(out, r.heaterResistanceBadBits); },
    [](std::string& out, const PmsModuleRecord& r) { appendInt(out, r.heaterErrorCount); },
};

// Attribute-major: for every attribute, `columns` cells each opened by a
// comma, so that no comma ends the row even when the last cell is empty.
// Modules up to `printed` fill their cell through cell(m, attribute).
template <class Comma, class Cell>
void layOutModuleMonitorColumns(std::uint32_t printed, std::uint32_t columns, Comma comma, Cell cell) {
    for (std::size_t attribute = 0; attribute < kModuleMonitorAttributes; ++attribute) {
        for (std::uint32_t m = 1; m <= columns; ++m) {
            comma();
            if (m <= printed) cell(m, attribute);
        }
    }
}

}  // namespace

std::uint32_t printedModuleMonitors(std::uint32_t highestModuleNumber, std::uint8_t moduleColumns) {
    // The header fixed the column count for the whole file; every row keeps
    // to it so that values stay under their titles. Modules that have not
    // reached the row's highest number yet leave their cells empty.
    return std::min({highestModuleNumber, std::uint32_t{moduleColumns}, std::uint32_t{kModuleMonitorSlots}});
}

bool writeModuleMonitorColumns(std::string& out, const PmsInfo& slots, std::uint32_t highestModuleNumber,
                               std::uint8_t moduleColumns) {
    layOutModuleMonitorColumns(
        printedModuleMonitors(highestModuleNumber, moduleColumns), moduleColumns, [&] { out.push_back(','); },
        [&](std::uint32_t m, std::size_t attribute) { attributeWriters[attribute](out, slots[m - 1]); });
    return highestModuleNumber > moduleColumns;
}

void formatModuleMonitorCells(const PmsModuleRecord& record, ModuleMonitorCells& cells) {
    cells.text.clear();
    for (std::size_t attribute = 0; attribute < kModuleMonitorAttributes; ++attribute) {
        attributeWriters[attribute](cells.text, record);
        cells.ends[attribute] = cells.text.size();
    }
}

bool writeModuleMonitorColumns(std::string& out, std::span<const ModuleMonitorCells, kModuleMonitorSlots> cells,
                               std::uint32_t highestModuleNumber, std::uint8_t moduleColumns) {
    // Laid out whenever one module's record changes: sized once and copied
    // in place, so the many short cells cost no appends of their own.
    const std::uint32_t printed = printedModuleMonitors(highestModuleNumber, moduleColumns);
    std::size_t size = kModuleMonitorAttributes * moduleColumns;
    for (std::uint32_t m = 0; m < printed; ++m) size += cells[m].text.size();
    const std::size_t start = out.size();
    out.resize(start + size);
    char* cur = out.data() + start;
    layOutModuleMonitorColumns(
        printed, moduleColumns, [&] { *cur++ = ','; },
        [&](std::uint32_t m, std::size_t attribute) {
            const std::string_view text = cells[m - 1].cell(attribute);
            std::memcpy(cur, text.data(), text.size());
            cur += text.size();
        });
    return highestModuleNumber > moduleColumns;
}

}  // namespace strovik
