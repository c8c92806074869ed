#pragma once
// The titles of the header line, from the column model.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/columns/column_model.hpp"

namespace strovik {

// The 64 fixed titles, VIN to insulation resistance, as one line.
extern const std::string_view fullHeader;
// The 20 charger titles (model 2 only), as one line.
extern const std::string_view aimHeader;
// The 25 module-monitor attribute titles, in row order.
extern const std::array<std::string_view, 25> bpmModHeader;

// A column as a spreadsheet's cell kind: a number (either kind) or a text.
enum class CellKind : std::uint8_t { Number, Text };

struct ColumnTitle {
    std::string text;
    CellKind kind;
    ColumnGroup group;
};

// The titles of the header line for `model` and `moduleColumns`, in column
// order: joined with "," they are that line without its line end.
std::vector<ColumnTitle> columnTitles(int model, std::uint8_t moduleColumns);

}  // namespace strovik
