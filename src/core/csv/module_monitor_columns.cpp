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

// One attribute: the record's value(s) its text depends on, packed into one
// number, and the writer of that text from the number alone. A writer that
// sees only its input cannot depend on anything the input leaves out, so a
// text can be kept while its input stays the same.
struct Attribute {
    std::uint64_t (*input)(const PmsModuleRecord&);
    void (*write)(std::string&, std::uint64_t);
    bool decimal = false;  // a number with a decimal point
};

// millivolts / 1000.0, "%6.3f"
void appendMillivoltsAsVolts(std::string& out, std::uint64_t millivolts) {
    appendDecimal(out, static_cast<std::uint16_t>(millivolts), 3, 6);
}

void appendHex4(std::string& out, std::uint64_t value) {
    out.append("0x");
    appendHex(out, static_cast<std::uint16_t>(value), 4);
}

void appendMarks(std::string& out, std::uint64_t value) { appendHexToBinary(out, static_cast<std::uint8_t>(value)); }

void appendNumber(std::string& out, std::uint64_t value) { appendInt(out, static_cast<long long>(value)); }

// In the order of the header's attribute titles.
constexpr std::array<Attribute, kModuleMonitorAttributes> attributes = {{
    {[](const PmsModuleRecord& r) -> std::uint64_t {
         return std::uint64_t{r.firmwareMajor} << 16 | std::uint64_t{r.firmwareMinor} << 8 | r.firmwarePatch;
     },
     [](std::string& out, std::uint64_t v) {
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

void appendModuleMonitorAttribute(std::string& out, const PmsModuleRecord& record, std::size_t attribute) {
    attributes[attribute].write(out, attributes[attribute].input(record));
}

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
        [&](std::uint32_t m, std::size_t a) { attributes[a].write(out, attributes[a].input(slots[m - 1])); });
    return highestModuleNumber > moduleColumns;
}

void formatModuleMonitorCells(const PmsModuleRecord& record, ModuleMonitorCells& cells, char decimalPoint) {
    for (std::size_t a = 0; a < kModuleMonitorAttributes; ++a) {
        const std::uint64_t input = attributes[a].input(record);
        if (cells.formatted && cells.inputs[a] == input) continue;
        std::string& text = cells.texts[a];
        text.clear();
        attributes[a].write(text, input);
        // No cell holds a separator or a character to be quoted, so a
        // number's point is all that differs in csv-eu.
        if (attributes[a].decimal && decimalPoint != '.') std::replace(text.begin(), text.end(), '.', decimalPoint);
        cells.inputs[a] = input;
    }
    cells.formatted = true;
}

bool writeModuleMonitorColumns(std::string& out, std::span<const ModuleMonitorCells, kModuleMonitorSlots> cells,
                               std::uint32_t highestModuleNumber, std::uint8_t moduleColumns, char separator) {
    // Laid out whenever one module's record changes: sized once and copied
    // in place, so the many short cells cost no appends of their own.
    const std::uint32_t printed = printedModuleMonitors(highestModuleNumber, moduleColumns);
    std::size_t size = kModuleMonitorAttributes * moduleColumns;
    for (std::uint32_t m = 0; m < printed; ++m)
        for (const std::string& text : cells[m].texts) size += text.size();
    const std::size_t start = out.size();
    out.resize(start + size);
    char* cur = out.data() + start;
    layOutModuleMonitorColumns(
        printed, moduleColumns, [&] { *cur++ = separator; },
        [&](std::uint32_t m, std::size_t attribute) {
            const std::string_view text = cells[m - 1].cell(attribute);
            std::memcpy(cur, text.data(), text.size());
            cur += text.size();
        });
    return highestModuleNumber > moduleColumns;
}

}  // namespace strovik
