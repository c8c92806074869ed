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

#include "core/csv/energy_totals.hpp"
#include "core/csv/row_cache.hpp"
#include "core/log/log_session.hpp"

namespace strovik {

enum class CellKind : std::uint8_t { Number, Text };

// The column groups of a row, in row order.
enum class ColumnGroup : std::uint8_t {
    Vin,              // "Vin Number"
    Timestamp,        // "Timestamp"
    Fault,            // "Fault?" .. "VCU Temperature(C)"
    DriveController,  // "Speed (MPH)" .. "Trip Miles"
    BatteryPack,      // "Korvel Min SOC(%)" .. "Insulation Resistance (kOhm)"
    BatteryModules,   // per-module SOC, cell voltages, currents, temperatures
    Charger,          // model 2 only: "AIM LCD Speed" .. " Eltek Charger Error List"
    ModuleMonitors,   // "M1 Firmware Version" .. per attribute and module
};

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
// `model` and `moduleColumns`, in column order: joined with "," they are
// that line without its line end.
std::vector<ColumnTitle> columnTitles(int model, std::uint8_t moduleColumns);

struct Cell {
    std::size_t column;  // from 0, as in columnTitles
    std::string_view text;
    CellKind kind;
};

// Formats the cells of rows, one row at a time, as the CSV file under a
// header with `moduleColumns` would hold them. Only the chosen groups are
// formatted; the energy totals of the battery pack group accumulate over
// every row given all the same (from 0 at construction, as from a header).
// As the CSV writer does, each group's cells are kept between rows and made
// again only when what they show changed.
class RowCells {
public:
    explicit RowCells(std::uint8_t moduleColumns, ColumnGroups groups = ColumnGroups::all())
        : moduleColumns_(moduleColumns), groups_(groups) {}

    // The row's cells of the chosen groups, in column order, laid out for
    // the row's own model. A row holds fewer cells than a header written
    // for another model would have titles. Valid until the next call.
    std::span<const Cell> format(const RowSnapshot& row);

    const EnergyTotals& totals() const { return totals_; }

private:
    // Where each cell of a group lies in the group's text, in column order
    // from the group's first column, and the cells made from that. The
    // cells point into the text: they are made again when the text moved
    // (this object copied) or starts at another column. Cheap to remake,
    // so mutable, beside a text kept as const.
    struct KeptCells {
        struct Span {
            std::size_t begin, end;
        };
        std::vector<Span> spans;
        mutable std::vector<Cell> cells;
        mutable const char* base = nullptr;
        mutable std::size_t firstColumn = 0;

        void clear() {
            spans.clear();
            base = nullptr;
        }
    };
    struct GroupCells {
        std::string text;
        KeptCells kept;

        void clear() {
            text.clear();
            kept.clear();
        }
    };
    // The battery pack group around its two totals, and the module group:
    // made from the same record. The power is what the totals accumulate.
    struct BatteryCells {
        GroupCells head;  // through "Battery Power (kW)"
        GroupCells tail;  // from "Max Discharge Current (A)" on
        GroupCells modules;
        float power = 0.0f;

        void clear() {
            head.clear();
            tail.clear();
            modules.clear();
            power = 0.0f;
        }
    };

    // Cells of a part written by one group writer, from `begin` to the
    // text's end: `count` of them, each followed (Trailing) or preceded
    // (Leading) by a comma, or separated by commas (Between). None of them
    // may hold a comma.
    enum class Commas : std::uint8_t { Trailing, Leading, Between };
    static void addPart(std::string_view text, KeptCells& kept, std::size_t begin, std::size_t count, Commas commas);
    static void addBatteryIdentity(GroupCells& group, std::size_t begin, std::size_t end);
    void formatFault(GroupCells& group, const RowSnapshot& row);
    void formatBattery(BatteryCells& cells, const BmsInfo& bms, int model);

    void add(std::string_view text, const KeptCells& kept, std::size_t firstColumn);
    void add(const GroupCells& group, std::size_t firstColumn) { add(group.text, group.kept, firstColumn); }
    void addTotal(const std::string& text, std::size_t column);

    std::uint8_t moduleColumns_;
    ColumnGroups groups_;
    EnergyTotals totals_;
    std::vector<Cell> cells_;
    int kindsModel_ = -1;
    std::vector<CellKind> kinds_;  // of every column of the row's layout

    std::array<char, 19> timestamp_{};
    VinCache<GroupCells> vin_;
    FaultGroupCache<GroupCells> fault_;
    FaultDescriptionText faultDescription_;
    DmcGroupCache<GroupCells> dmc_;
    DmcRunTexts dmcRuns_;
    BatteryGroupCache<BatteryCells> battery_;
    BatteryPartTexts batteryParts_;
    EnergyTotalTexts totalTexts_;
    ChargerGroupCache<GroupCells> charger_;
    ModuleMonitorTexts monitors_;
    KeptCells monitorCells_;            // in the text monitors_ keeps
    std::uint64_t monitorLayouts_ = 0;  // of monitors_ when its cells were taken
};

}  // namespace strovik
