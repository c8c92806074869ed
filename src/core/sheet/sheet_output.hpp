#pragma once
// Spreadsheet outputs that are no CSV (the .xlsx workbook) take the rows
// as values from the column model (see column_model.hpp): a title row,
// then one row of cells per log row. csv-eu is written by the CSV writer
// (see semicolon_cells.hpp).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/columns/column_model.hpp"
#include "core/columns/column_titles.hpp"
#include "core/columns/energy_totals.hpp"
#include "core/log/log_session.hpp"

namespace strovik {

// Rows one .xlsx sheet holds, title row included.
inline constexpr std::uint32_t kSheetRows = 1048576;

// The name of sheet `part` (from 1).
std::string sheetName(std::size_t part);

// One cell of a row.
struct SheetCell {
    std::size_t column = 0;  // from 0, as in columnTitles
    // The same as the last cell given in this column, known from the row's
    // records: nothing else is set. Never set for a column's first cell.
    bool repeats = false;
    // A finite number: `text` is its digits as the CSV prints them. Else
    // `text` is a text's bytes as the log holds them, or the CSV's text of
    // a number a sheet cannot hold ("nan", "inf"); empty for an empty cell.
    bool number = false;
    std::string_view text;
};

class SheetOutput {
public:
    virtual ~SheetOutput() = default;
    virtual void titles(const std::vector<ColumnTitle>& titles) = 0;
    virtual void row(std::span<const SheetCell> cells) = 0;
    // Everything written and closed; false when the output is not complete.
    [[nodiscard]] virtual bool finish() = 0;
    // False once a write failed: the run stops reading then.
    virtual bool healthy() const = 0;
    // Sheets the rows took (an .xlsx sheet holds a limited count of rows).
    virtual std::size_t sheets() const { return 1; }
};

// The rows of the logs of one output, as cells. One writer serves every log
// of the output, so that the energy totals run on over a batch as in the
// CSV. A cell is taken from the records only where they may have changed
// since the row before.
class SheetRowWriter final : public RowConsumer {
public:
    SheetRowWriter(SheetOutput& out, std::uint8_t moduleColumns) : out_(out), moduleColumns_(moduleColumns) {}

    void row(const RowSnapshot& row) override;

    // Rows written, over every log of the output.
    std::uint64_t rows = 0;

    // Set when a row met a module monitor without a column; cleared by the
    // run per log.
    bool modulesBeyondColumns = false;

private:
    SheetOutput& out_;
    std::uint8_t moduleColumns_;
    int model_ = -1;  // of the table
    std::vector<columns::Column> table_;
    EnergyTotals totals_;
    std::uint32_t highestModule_ = 0;  // of the row before
    std::uint8_t faultCode_ = 0;       // the drive controller's, in the row before
    std::vector<std::string> texts_;   // by column
    std::vector<SheetCell> cells_;
};

}  // namespace strovik
