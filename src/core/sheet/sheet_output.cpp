#include "core/sheet/sheet_output.hpp"

#include <cmath>

#include "core/columns/battery_values.hpp"

namespace strovik {

namespace {

bool showsFaultCode(const columns::Column& column) {
    using columns::ColumnId;
    return column.id == ColumnId::FaultMark || column.id == ColumnId::McFault ||
           column.id == ColumnId::FaultDescription;
}

}  // namespace

std::string sheetName(std::size_t part) {
    return part <= 1 ? std::string("Rows") : "Rows (part " + std::to_string(part) + ")";
}

void SheetRowWriter::row(const RowSnapshot& row) {
    if (row.highestModuleNumber > moduleColumns_) modulesBeyondColumns = true;
    // A log's first row shows records of its own, whatever came before.
    bool fresh = row.index == 0;
    if (row.model != model_) {
        table_ = columns::columnModel(row.model, moduleColumns_);
        texts_.resize(table_.size());
        model_ = row.model;
        fresh = true;
    }
    accumulateEnergy(totals_, batteryPower(row.entry.bmsInfo));
    const RecordsHeld changed = row.entry.recordsChanged;
    // A module's cells appear when a higher module is first met, though
    // its own record may have come before.
    const bool monitorsMoved = row.highestModuleNumber != highestModule_;
    highestModule_ = row.highestModuleNumber;
    // The fault marks and description come with every drive-controller
    // record, yet show only its fault code beside the fault record's bytes:
    // the table search for the description is spared while neither moves.
    const bool faultsMoved = fresh || (changed & held::kFault) != 0 || row.entry.dmcInfo.faultCode != faultCode_;
    faultCode_ = row.entry.dmcInfo.faultCode;
    const columns::RowInput in{row, totals_};
    cells_.clear();
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const columns::Column& column = table_[i];
        SheetCell& cell = cells_.emplace_back();
        cell.column = i;
        const bool repeats = column.repeatsWithRecords()
                                 ? (column.needs & changed) == 0 &&
                                       !(monitorsMoved && column.family == columns::Family::MonitorAttribute)
                                 : !faultsMoved && showsFaultCode(column);
        if (!fresh && repeats) {
            cell.repeats = true;
            continue;
        }
        std::string& text = texts_[i];
        text.clear();
        if (column.numeric()) {
            if (const std::optional<columns::Number> number = column.value(in)) {
                columns::appendPrinted(text, column, *number);
                cell.number = std::isfinite(number->value);
            }
        } else {
            column.text(in, text);
        }
        cell.text = text;
    }
    out_.row(cells_);
    ++rows;
}

}  // namespace strovik
