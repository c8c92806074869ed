#pragma once
// The cells of the CSV rows, one by one, for consumers that want values
// rather than a CSV line: a ride view, a summary, other spreadsheet formats.
//
// A cell's text is exactly what the CSV file holds between its separators
// (padding blanks and the quotes of a quoted text included), so that the
// cells of a row joined with "," are its CSV line without the line end.
// Cells are never found by splitting a line: some hold commas (a fault
// description, the BMS customer code bytes, a typed VIN), and every cell
// comes from the part of a column group that writes it.
//
//   RowCells cells(moduleColumns, ColumnGroups{ColumnGroup::DriveController});
//   // in RowConsumer::row(const RowSnapshot& row):
//   for (const Cell& cell : cells.format(row)) use(cell.column, cell.text, cell.kind);
//   // or, for a few columns:
//   cells.start(row);
//   use(cells.cell(speedColumn));
//
// Column kinds: Number columns hold a printf-style number, possibly padded
// with blanks; a float that is not a number prints as "nan" or "-nan" and
// stays so (as do "inf", "-inf"). A module-monitor cell of a module not yet
// met in the log is empty. Text columns hold everything else: the VIN, the
// time stamp, names and flags ("YES", "Closed", "Drive"), bit strings and
// hexadecimal codes, whose leading zeros matter ("00010000", "0x0A"), and
// the firmware versions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/columns/column_model.hpp"
#include "core/csv/energy_totals.hpp"
#include "core/csv/row_cache.hpp"
#include "core/log/log_session.hpp"

namespace strovik {

enum class CellKind : std::uint8_t { Number, Text };

// A set of column groups.
class ColumnGroups {
public:
    constexpr ColumnGroups() = default;
    constexpr ColumnGroups(std::initializer_list<ColumnGroup> groups) {
        for (ColumnGroup g : groups) bits_ = static_cast<std::uint8_t>(bits_ | bit(g));
    }
    static constexpr ColumnGroups all() {
        ColumnGroups every;
        every.bits_ = 0xFF;
        return every;
    }
    constexpr bool has(ColumnGroup g) const { return (bits_ & bit(g)) != 0; }

private:
    static constexpr std::uint8_t bit(ColumnGroup g) {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(g));
    }
    std::uint8_t bits_ = 0;
};

struct ColumnTitle {
    std::string text;
    CellKind kind;
    ColumnGroup group;
};

// The titles of the header line that writeCompleteRowHeader writes for
// `model` and `moduleColumns`, in column order (the column model's):
// joined with "," they are that line without its line end.
std::vector<ColumnTitle> columnTitles(int model, std::uint8_t moduleColumns);

struct Cell {
    std::size_t column;  // from 0, as in columnTitles
    std::string_view text;
    CellKind kind;
};

// Formats the cells of rows, one row at a time, as the CSV file under a
// header with `moduleColumns` would hold them. The energy totals of the
// battery pack group accumulate over every row given (from 0 at
// construction, as from a header). As the CSV writer does, each part of a
// group is kept between rows and made again only when what it shows
// changed; a part no one asks for is not made at all.
//
// Two ways to take a row: format(row) for every cell of the chosen groups,
// or start(row) and then cell(column) for the few columns wanted: a ride
// reads a dozen of 300 columns, and a battery record that changed then
// formats only the parts holding those.
class RowCells {
public:
    explicit RowCells(std::uint8_t moduleColumns, ColumnGroups groups = ColumnGroups::all())
        : moduleColumns_(moduleColumns), groups_(groups) {}

    // The row's cells of the chosen groups, in column order, laid out for
    // the row's own model. A row holds fewer cells than a header written
    // for another model would have titles. Valid until the next call.
    std::span<const Cell> format(const RowSnapshot& row);

    // Takes the next row; `row` must stay valid while its cells are asked.
    void start(const RowSnapshot& row);
    // The text of one cell of the row taken last (empty when the row's
    // layout has no such column), made when first asked for in that row.
    // Valid until the next start or format, whatever else is asked.
    std::string_view cell(std::size_t column);

    const EnergyTotals& totals() const { return totals_; }

private:
    struct Span {
        std::size_t begin, end;
    };
    // The text one writer makes for a run of cells, each with its comma.
    // Its cells are found in it when first asked for, from the left.
    struct Part {
        std::string text;
        // Found so far; found with the text where a cell may hold commas.
        mutable std::vector<Span> spans;
        // What it was made from: a generation of the battery record, or the
        // layout count of the module monitors.
        std::uint64_t source = 0;

        void clear() {
            text.clear();
            spans.clear();
        }
    };
    enum class PartId : std::uint8_t {
        Vin,
        Timestamp,
        Fault,
        DmcMotion,
        DmcRange,
        DmcPower,
        DmcOdometer,
        BatteryStatus,
        BatteryPower,
        Energy,
        Regen,
        BatteryLimits,
        BatteryCells,
        BatteryIdentity,
        Insulation,
        Modules,
        Charger,
        Monitors,
    };
    static constexpr std::size_t kParts = 18;
    struct PartPlace {
        std::size_t firstColumn = 0;
        std::size_t count = 0;
        bool commaFirst = false;  // each cell after its comma, not before
        bool lastToEnd = false;   // the last cell runs to the text's end
    };
    // Which drive-controller record (with the trip start) the row shows.
    struct Generation {
        std::uint64_t number = 0;
        void clear() {}
    };
    // The battery record read for the row: which one, and its power.
    struct BatteryInput {
        std::uint64_t generation = 0;
        float power = 0.0f;
        void clear() {}
    };

    void layOut(int model);
    // The part made current for the row; the timestamp and totals have none.
    const Part& current(PartId id);
    const Part& currentPart(PartId id);
    std::string_view cellOf(const Part& part, PartId id, std::size_t index) const;
    void formatFault(Part& part, const RowSnapshot& row);
    std::uint64_t dmcGeneration();
    static void findIdentity(const Part& part);
    // Made again by `write` unless made from `source`.
    template <class Write>
    static void remake(Part& part, std::uint64_t source, const Write& write);
    // Takes a shared cache's text unless taken from `source`; true when the
    // text differs.
    static bool remakeFrom(Part& part, std::uint64_t source, const std::string& text);

    std::uint8_t moduleColumns_;
    ColumnGroups groups_;
    EnergyTotals totals_;
    std::vector<Cell> cells_;

    const RowSnapshot* row_ = nullptr;
    std::uint64_t rowCount_ = 0;  // rows taken; a part is current when checked at this count
    std::array<std::uint64_t, kParts> checked_{};
    // Each part as made current at its check, read while that check is
    // this row's. A copy starts without them: they point into the original.
    struct PartPointers {
        std::array<const Part*, kParts> parts{};
        PartPointers() = default;
        PartPointers(const PartPointers&) {}
        PartPointers& operator=(const PartPointers&) {
            parts = {};
            return *this;
        }
        const Part*& operator[](std::size_t at) { return parts[at]; }
    };
    PartPointers currentParts_;
    int layoutModel_ = -1;
    std::vector<CellKind> kinds_;       // of every column of the row's layout
    std::vector<std::uint8_t> partOf_;  // of every column of the row's layout
    std::array<PartPlace, kParts> places_{};

    std::array<char, 19> timestamp_{};
    VinCache<Part> vin_;
    FaultGroupCache<Part> fault_;
    FaultDescriptionText faultDescription_;
    DmcGroupCache<Generation> dmc_;
    std::uint64_t dmcGenerations_ = 0;
    std::uint64_t dmcChecked_ = 0;  // row count when dmc_ was last compared
    DmcRunTexts dmcRuns_;
    Part motion_, range_, dmcPower_, odometer_;
    BatteryGroupCache<BatteryInput> battery_;
    std::uint64_t batteryGenerations_ = 0;
    BatteryPartTexts batteryParts_;
    Part status_, power_, limits_, cellTexts_, identity_, insulation_, modules_;
    EnergyTotalTexts totalTexts_;
    ChargerGroupCache<Part> charger_;
    ModuleMonitorTexts monitors_;
    Part monitorCells_;
};

}  // namespace strovik
