#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/columns/monitor_texts.hpp"
#include "core/csv/column_groups.hpp"

namespace strovik {

namespace {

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

bool writeModuleMonitorColumns(std::string& out, const PmsInfo& slots, std::uint32_t highestModuleNumber,
                               std::uint8_t moduleColumns) {
    layOutModuleMonitorColumns(
        printedModuleMonitors(highestModuleNumber, moduleColumns), moduleColumns, [&] { out.push_back(','); },
        [&](std::uint32_t m, std::size_t a) {
            kMonitorAttributes[a].write(out, kMonitorAttributes[a].input(slots[m - 1]));
        });
    return highestModuleNumber > moduleColumns;
}

void formatModuleMonitorCells(const PmsModuleRecord& record, ModuleMonitorCells& cells, char decimalPoint) {
    for (std::size_t a = 0; a < kModuleMonitorAttributes; ++a) {
        const std::uint64_t input = kMonitorAttributes[a].input(record);
        if (cells.formatted && cells.inputs[a] == input) continue;
        std::string& text = cells.texts[a];
        text.clear();
        kMonitorAttributes[a].write(text, input);
        // No cell holds a separator or a character to be quoted, so a
        // number's point is all that differs in csv-eu.
        if (kMonitorAttributes[a].decimal && decimalPoint != '.')
            std::replace(text.begin(), text.end(), '.', decimalPoint);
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
