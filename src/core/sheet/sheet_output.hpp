#pragma once
// Spreadsheet outputs that are no CSV (the .xlsx workbook) take the rows
// as cells (see row_cells.hpp): a title row, then one row of cells per log
// row. csv-eu is written by the CSV writer (see semicolon_cells.hpp).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv/row_cells.hpp"
#include "core/log/log_session.hpp"

namespace strovik {

// Rows one .xlsx sheet holds, title row included.
inline constexpr std::uint32_t kSheetRows = 1048576;

// The name of sheet `part` (from 1).
std::string sheetName(std::size_t part);

class SheetOutput {
public:
    virtual ~SheetOutput() = default;
    virtual void titles(const std::vector<ColumnTitle>& titles) = 0;
    virtual void row(std::span<const Cell> cells) = 0;
    // Everything written and closed; false when the output is not complete.
    [[nodiscard]] virtual bool finish() = 0;
    // False once a write failed: the run stops reading then.
    virtual bool healthy() const = 0;
    // Sheets the rows took (an .xlsx sheet holds a limited count of rows).
    virtual std::size_t sheets() const { return 1; }
};

// The value of a text cell without the CSV's quoting: the quotes around a
// quoted cell dropped, inner doubled quotes made single.
std::string_view unquotedText(std::string_view csvText, std::string& scratch);

// The rows of the logs of one output, as cells. One writer serves every log
// of the output, so that the energy totals run on over a batch as in the CSV.
class SheetRowWriter final : public RowConsumer {
public:
    SheetRowWriter(SheetOutput& out, std::uint8_t moduleColumns)
        : out_(out), cells_(moduleColumns), moduleColumns_(moduleColumns) {}

    void row(const RowSnapshot& row) override {
        if (row.highestModuleNumber > moduleColumns_) modulesBeyondColumns = true;
        out_.row(cells_.format(row));
        ++rows;
    }

    // Rows written, over every log of the output.
    std::uint64_t rows = 0;

    // Set when a row met a module monitor without a column; cleared by the
    // run per log.
    bool modulesBeyondColumns = false;

private:
    SheetOutput& out_;
    RowCells cells_;
    std::uint8_t moduleColumns_;
};

}  // namespace strovik
