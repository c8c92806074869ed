#pragma once
// What the ride consumers see of a log: the column model of its CSV, then
// row after row the values they ask for, taken from the row's records
// through the model (each number as the CSV prints it), the time stamp
// and its seconds, and the fault-table entries the row shows. No CSV text
// is made for them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/columns/column_model.hpp"
#include "core/columns/energy_totals.hpp"
#include "core/log/log_session.hpp"
#include "core/log/records.hpp"

namespace strovik::ride {

// One row: its values, made when asked for. The source sets it to each
// row in turn.
class RideRow {
public:
    explicit RideRow(std::span<const columns::Column> columns) : columns_(columns) {}

    // The row's number in a column: nothing for a text column, or a module
    // monitor's cell the row leaves empty. Whether the log held the record
    // it comes from is holds(): a value of a record not yet come is a zero.
    std::optional<columns::Number> number(std::size_t column) const { return columns_[column].value({*row_, totals_}); }
    // "YYYY-MM-DD hh:mm:ss" as the log's record header gave it.
    std::string_view timestamp() const { return {row_->entry.timestamp.data(), kTimestampSize}; }
    // The time stamp in seconds since 2000-01-01 (columns::timestampSeconds),
    // made once for each distinct stamp; nothing when it cannot be read.
    std::optional<std::int64_t> seconds() const;
    // The fault-table entries "Fault Description" lists, in table order;
    // looked up again only when the fault record or code changed.
    std::span<const FaultEntry* const> faults() const;

    // The log's first positive odometer so far (the start of "Trip Miles"),
    // else 0: the one rule for where a log's distance starts.
    float tripStartOdometer() const { return row_->tripStartOdometer; }
    // The vehicle model the log is read with.
    int model() const { return row_->model; }

    // The record kinds the log had delivered (and not cleared) at this row.
    RecordsHeld recordsHeld() const { return row_->entry.recordsHeld; }
    // The kinds whose values may differ from the row before's: a column of
    // another kind (needs not 0) repeats its value.
    RecordsHeld recordsChanged() const { return row_->entry.recordsChanged; }
    // Whether the row's value of a column is one the log held.
    bool holds(const columns::Column& column) const { return (recordsHeld() & column.needs) == column.needs; }

    // The source's side: the next row, and the totals accumulated to it.
    void take(const RowSnapshot& row, const EnergyTotals& totals) {
        row_ = &row;
        totals_ = totals;
    }

private:
    static constexpr std::size_t kTimestampSize = 19;

    std::span<const columns::Column> columns_;
    const RowSnapshot* row_ = nullptr;
    EnergyTotals totals_;
    // What seconds() and faults() were last made from.
    mutable std::array<char, kTimestampSize> stamp_{};
    mutable bool stampKnown_ = false;
    mutable std::optional<std::int64_t> seconds_;
    // The entries of the last few distinct fault states: a log clears its
    // fault record after every battery record and the next fault record
    // sets it again, so rows go back and forth between a few states.
    struct FaultsOf {
        bool made = false;
        std::uint64_t key = 0;  // the seven fault bytes
        std::uint8_t code = 0;  // the drive controller's fault code
        int model = -1;
        std::vector<const FaultEntry*> entries;
    };
    static constexpr std::size_t kFaultStates = 4;
    mutable std::array<FaultsOf, kFaultStates> faults_;
    mutable std::size_t newestFaults_ = 0;
};

// A fault-table entry as the ride shows it: its two parts as values, for
// a front end that shows them apart; text() joins them as "Fault
// Description" lists the entry, "display : description".
struct FaultName {
    std::string_view display;  // exact, trailing blanks included
    std::string_view description;

    static FaultName of(const FaultEntry& entry) { return {entry.displayText, entry.description}; }
    std::string text() const;
    bool operator==(const FaultName&) const = default;
};

class RideConsumer {
public:
    virtual ~RideConsumer() = default;
    // The column model, once before any row.
    virtual void begin(std::span<const columns::Column> columns) = 0;
    // Asked after begin: the record kinds (held:: bits) whose values the
    // consumer reads, and whether it reads the running energy totals. The
    // reader decodes no more than its consumers read.
    virtual RecordsHeld recordsRead() const { return held::kAll; }
    virtual bool readsTotals() const { return true; }
    virtual void row(const RideRow& row) = 0;
    // Once the rows ended, if there were any and the reading was not
    // stopped, the last row again, before end: what only the last row
    // tells need not be taken from every row.
    virtual void lastRow(const RideRow& /*row*/) {}
    virtual void end(LogOutcome how) = 0;
};

}  // namespace strovik::ride
