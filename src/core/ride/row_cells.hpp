#pragma once
// What the ride consumers see of a log: its CSV titles with the kind of
// each column, then row after row the exact text of the cells they asked
// for, addressed by column index. How the rows are produced (a reader of
// the log that formats only the asked-for cells) is the source's business.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/records.hpp"

namespace strovik::ride {

enum class CellKind : std::uint8_t {
    Number,  // a decimal number, maybe padded with blanks
    Text,    // anything else: marks, hex codes, names, time stamps
};

struct ColumnInfo {
    std::string title;  // exactly as in the CSV header, blanks included
    CellKind kind = CellKind::Text;
    // The record kinds its cells come from (none: every row has a value,
    // as the drive-controller record makes the row).
    RecordsHeld needs = 0;
};

// One row: the text of any cell of it, made when first asked for.
class RowCells {
public:
    virtual ~RowCells() = default;
    virtual std::string_view cell(std::size_t column) const = 0;
    // The record kinds the log had delivered (and not cleared) at this row.
    virtual RecordsHeld recordsHeld() const = 0;
    // The kinds whose cells may differ from the row before's: a column of
    // another kind (needs not 0) repeats its cell.
    virtual RecordsHeld recordsChanged() const = 0;
    // Whether the row's cell of a column is a value the log held: a cell
    // of a record not yet come (or cleared) is a zero, not a reading.
    bool holds(const ColumnInfo& column) const { return (recordsHeld() & column.needs) == column.needs; }
};

enum class LogEnd : std::uint8_t {
    Complete,    // every row of the log was handed over
    Damaged,     // the rows stop where the log is damaged or cut
    Unreadable,  // the log could not be opened or is empty: no rows
    Stopped,     // the reader was asked to stop
};

class RowConsumer {
public:
    virtual ~RowConsumer() = default;
    // The header, once before any row. Returns the columns it reads (a
    // source may leave others empty).
    virtual std::vector<std::size_t> begin(std::span<const ColumnInfo> columns) = 0;
    virtual void row(const RowCells& cells) = 0;
    // Once the rows ended, if there were any and the reading was not
    // stopped, the last row's cells again, before end: what only the last
    // row tells need not be taken from every row.
    virtual void lastRow(const RowCells& /*cells*/) {}
    virtual void end(LogEnd how) = 0;
};

// Column index of a title, or npos.
inline std::size_t findColumn(std::span<const ColumnInfo> columns, std::string_view title) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].title == title) return i;
    return static_cast<std::size_t>(-1);
}

}  // namespace strovik::ride
