/*
 * Turns a run of CSV cells into semicolon-separated ones with decimal commas in number cells, and
 * works out where a row's column groups begin. appendSemicolonCells first scans the text: if
 * nothing in it is quoted or needs quoting, the whole run is converted in place and its text cells
 * repaired, otherwise it goes cell by cell. Both paths count columns from the caller's start and
 * return the last one, so a row can be rendered in consecutive pieces.
 */
#include "core/csv/semicolon_cells.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/format/number_format.hpp"

namespace strovik {

void appendSemicolonNumbers(std::string& out, std::string_view csvText) {
    const std::size_t begin = out.size();
    out.append(csvText);
    // The pointer is taken only after the append, which may move the string's storage; what `out`
    // held before stays untouched.
    renderSemicolonNumbers(out.data() + begin, csvText.size());
}

namespace {

bool holds(std::string_view text, char c) { return std::memchr(text.data(), c, text.size()) != nullptr; }

bool isNumberColumn(std::span<const CellKind> kinds, std::size_t column) {
    return column < kinds.size() && kinds[column] == CellKind::Number;
}

// A text with no quoted cell and no cell to be quoted: rendered whole as
// numbers, then each text cell's decimal commas made points again (an
// unquoted CSV text cell holds no comma, so a comma there was a point).
// Cells are found by the vectorised memchr rather than byte by byte.
std::size_t appendUnquotedSemicolonCells(std::string& out, std::string_view csvText, std::span<const CellKind> kinds,
                                         std::size_t column) {
    const std::size_t begin = out.size();
    appendSemicolonNumbers(out, csvText);
    char* at = out.data() + begin;
    char* const end = out.data() + out.size();
    // With kinds Number, Text from column 0, "1.5,v1.2.3" arrives here as "1,5;v1,2,3"; the second
    // cell goes back to "v1.2.3" and 1 is returned.
    for (;; ++column) {
        char* cellEnd = static_cast<char*>(std::memchr(at, ';', static_cast<std::size_t>(end - at)));
        if (cellEnd == nullptr) cellEnd = end;
        if (!isNumberColumn(kinds, column)) std::replace(at, cellEnd, ',', '.');
        if (cellEnd == end) return column;
        at = cellEnd + 1;
    }
}

}  // namespace

std::size_t appendSemicolonCells(std::string& out, std::string_view csvText, std::span<const CellKind> kinds,
                                 std::size_t column) {
    // A ";" inside a cell must take the slow path: once the commas are semicolons it could not be
    // told from a separator.
    if (!holds(csvText, '"') && !holds(csvText, ';') && !holds(csvText, '\r') && !holds(csvText, '\n'))
        return appendUnquotedSemicolonCells(out, csvText, kinds, column);
    std::size_t at = 0;
    std::string unquoted;
    for (;; ++column) {
        std::size_t end = 0;
        if (at < csvText.size() && csvText[at] == '"') {
            end = readQuotedCsvText(csvText, at, unquoted);
            appendCsvText(out, unquoted, ';');
        } else {
            // To the cell's end in one pass; a text that needs no quotes and
            // a number are appended as they are, a number's points then made
            // commas.
            const bool number = isNumberColumn(kinds, column);
            bool plain = true;
            end = at;
            for (; end < csvText.size() && csvText[end] != ','; ++end) {
                const char c = csvText[end];
                plain = plain && c != ';' && c != '"' && c != '\r' && c != '\n';
            }
            const std::string_view cell = csvText.substr(at, end - at);
            if (number || plain) {
                // Points are replaced from here on only, as earlier text cells in `out` must keep
                // theirs.
                const std::size_t begin = out.size();
                out.append(cell);
                if (number)
                    for (std::size_t i = begin; i < out.size(); ++i)
                        if (out[i] == '.') out[i] = ',';
            } else {
                appendCsvText(out, cell, ';');
            }
        }
        // A trailing comma still leads to one more, empty cell: "a;b," from column 0 gives
        // "\"a;b\";" and returns 1.
        if (end >= csvText.size()) return column;
        out.push_back(';');
        at = end + 1;
    }
}

SemicolonLayout semicolonLayout(int model, std::uint8_t moduleColumns) {
    SemicolonLayout layout;
    layout.model = model;
    layout.moduleColumns = moduleColumns;
    const std::vector<ColumnTitle> titles = columnTitles(model, moduleColumns);
    // A group without a title gives titles.size(), one past the last column.
    auto firstOf = [&](ColumnGroup group) {
        const auto found = std::find_if(titles.begin(), titles.end(),
                                        [&](const ColumnTitle& t) { return t.group == group; });
        return static_cast<std::size_t>(found - titles.begin());
    };
    // Kinds are stored in title order, so a group's start also indexes them.
    for (const ColumnTitle& title : titles) layout.kinds.push_back(title.kind);
    layout.fault = firstOf(ColumnGroup::Fault);
    layout.driveController = firstOf(ColumnGroup::DriveController);
    layout.batteryPack = firstOf(ColumnGroup::BatteryPack);
    // Matches the whole title, so the texts below must change together with the column titles.
    auto columnOf = [&](std::string_view title) {
        const auto found = std::find_if(titles.begin(), titles.end(),
                                        [&](const ColumnTitle& t) { return t.text == title; });
        return static_cast<std::size_t>(found - titles.begin());
    };
    layout.batteryLimits = columnOf("Max Discharge Current (A)");
    layout.batteryIdentity = columnOf("Module Interbalance Active");
    layout.charger = firstOf(ColumnGroup::Charger);
    layout.moduleMonitors = firstOf(ColumnGroup::ModuleMonitors);
    return layout;
}

}  // namespace strovik
