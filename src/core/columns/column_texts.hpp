#pragma once
// The texts and number widths of the columns, as the CSV prints them: each
// text column's reader (its cell without the CSV's quotes or comma), and
// the blanks each number column is padded to.

#include <cstddef>
#include <cstdint>

#include "core/columns/column_model.hpp"

namespace strovik::columns {

// The reader of a named text column; null for a number column.
TextReader namedTextReader(ColumnId id);
// The CSV's padded width of a named number column (0: none).
std::uint8_t namedWidth(ColumnId id);

// The module monitor's attribute cell of a text attribute; empty for a
// module the row does not print yet.
void monitorText(const RowInput& in, const Column& column, std::string& out);

// The widths of the per-module families and the numeric monitor
// attributes.
std::uint8_t familyWidth(Family family);
std::uint8_t monitorWidth(std::size_t attribute);

}  // namespace strovik::columns
