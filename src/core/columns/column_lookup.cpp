#include "core/columns/column_model.hpp"
// Where a named or titled column stands in a table, and a named column's title.

#include "core/columns/column_table.hpp"
#include "core/log/model_layout.hpp"

namespace strovik::columns {

using table::kNamedColumns;

std::size_t indexOf(ColumnId id, int model) {
    const auto at = static_cast<std::size_t>(id);
    if (at < kFixedColumns) return at;
    const ModelLayout layout = modelLayout(model);
    if (!layout.hasChargerColumns) return kNoColumn;
    const auto modules = static_cast<std::size_t>(4 * layout.modulesPerPack +
                                                  layout.modulesPerPack * layout.cellsPerModule);
    return at + modules;
}

std::string_view titleOf(ColumnId id) { return kNamedColumns[static_cast<std::size_t>(id)].title; }

std::size_t findColumn(std::span<const Column> table, ColumnId id) {
    const std::size_t at = static_cast<std::size_t>(id);
    // The fixed columns stand at their id's place; the charger follows the modules.
    if (at < kFixedColumns) return at < table.size() ? at : kNoColumn;
    for (std::size_t i = kFixedColumns; i < table.size(); ++i)
        if (table[i].id == id) return i;
    return kNoColumn;
}

std::size_t findTitle(std::span<const Column> table, std::string_view title) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].title == title) return i;
    return kNoColumn;
}

}  // namespace strovik::columns
