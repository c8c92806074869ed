#pragma once
// Which record kinds each CSV column's cells come from, so that a reader
// of values can leave out the cells of a record the log had not delivered.

#include <string_view>

#include "core/csv/row_cells.hpp"
#include "core/log/records.hpp"

namespace strovik::ride {

// The records a column of `group` titled `title` needs. "Fault?" and "Fault
// Description" show the drive controller's fault code too, and "MC Fault"
// only that: they need nothing beyond the row itself.
RecordsHeld columnRecords(ColumnGroup group, std::string_view title);

}  // namespace strovik::ride
