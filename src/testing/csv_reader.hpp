#pragma once
// A strict reader of RFC 4180 CSV text, for checking what the converter
// writes: cells separated by commas (or another separator), a quoted cell may hold commas, quotes
// (doubled) and line breaks, and every line ends with CR LF.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace strovik::testing {

struct CsvTable {
    std::vector<std::vector<std::string>> rows;
    std::size_t quotedCells = 0;
    std::string error;  // empty when the whole text was well formed
};

inline CsvTable readCsv(std::string_view text, char separator = ',') {
    CsvTable table;
    std::vector<std::string> row;
    std::string cell;
    std::size_t i = 0;
    auto fail = [&](std::string what) {
        table.error = what + " at byte " + std::to_string(i) + " (line " + std::to_string(table.rows.size() + 1) + ")";
        return table;
    };
    while (i < text.size()) {
        cell.clear();
        if (text[i] == '"') {
            ++table.quotedCells;
            ++i;
            for (;;) {
                if (i >= text.size()) return fail("unterminated quoted cell");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.push_back(text[i++]);
            }
        } else {
            while (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"') return fail("quote inside an unquoted cell");
                cell.push_back(text[i++]);
            }
        }
        row.push_back(cell);
        if (i >= text.size()) return fail("last line without CR LF");
        if (text[i] == separator) {
            ++i;
            if (i >= text.size()) return fail("last line without CR LF");
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            i += 2;
            table.rows.push_back(std::move(row));
            row.clear();
            continue;
        }
        return fail(text[i] == '\n' ? "line ending in LF without CR" : "stray character after a cell");
    }
    return table;
}

}  // namespace strovik::testing
