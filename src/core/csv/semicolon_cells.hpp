#pragma once
// The CSV for spreadsheets set up for a decimal comma ("csv-eu"): the CSV's
// rows and cells in the same order, ";" between cells, the decimal point of
// every number cell made a comma, a text cell quoted (RFC 4180 with ";")
// only when it holds ";", a double quote, CR or LF, and CR LF line ends.
//
// It is made from the CSV's own text: a number cell never holds a comma and
// a text cell that holds one is quoted, so the CSV text of a row, or of a
// part of one, splits into its cells without doubt. The row writer keeps
// that rendering of each group text that may hold text cells beside the
// text, and makes it again only when the text is made again; runs of
// numbers only it renders in place as it makes them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/columns/column_model.hpp"
#include "core/columns/column_titles.hpp"
#include "core/csv/column_groups.hpp"
#include "core/csv/csv_dialect.hpp"

namespace strovik {

// Appends the csv-eu rendering of `csvText`, a run of cells as the CSV
// holds them, separators included. The text's first cell is column
// `column` of the row (`kinds` gives each column's kind; a column beyond it
// counts as text); a text that begins with its separator begins with an
// empty cell, the column before the group's first. Returns the column of
// the text's last cell, so that a text that ends with a separator returns
// the column that comes after it.
std::size_t appendSemicolonCells(std::string& out, std::string_view csvText, std::span<const CellKind> kinds,
                                 std::size_t column);

// renderSemicolonNumbers of a copy of `csvText` appended to `out`.
void appendSemicolonNumbers(std::string& out, std::string_view csvText);

// The kinds of a row's columns and where its groups begin, for one model
// and module-monitor column count.
struct SemicolonLayout {
    int model = -1;  // none yet
    std::uint8_t moduleColumns = 0;
    std::vector<CellKind> kinds;
    std::size_t fault = 0;
    std::size_t driveController = 0;
    std::size_t batteryPack = 0;
    std::size_t batteryLimits = 0;    // "Max Discharge Current (A)" on
    std::size_t batteryIdentity = 0;  // "Module Interbalance Active" on
    std::size_t charger = 0;          // model 2 only
    std::size_t moduleMonitors = 0;   // when there are module-monitor columns
};

SemicolonLayout semicolonLayout(int model, std::uint8_t moduleColumns);

}  // namespace strovik
