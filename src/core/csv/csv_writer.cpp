#include "core/csv/csv_writer.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/columns/column_model.hpp"
#include "core/csv/column_groups.hpp"
#include "core/csv/semicolon_cells.hpp"
#include "core/format/number_format.hpp"
#include "core/log/model_layout.hpp"

namespace strovik {

void beginRows(CsvFile& csvFile, std::uint8_t moduleColumns) {
    csvFile.totals = {};
    csvFile.moduleColumns = moduleColumns;
    csvFile.rowsSeen = 0;
}

void writeCompleteRowHeader(CsvFile& csvFile, int logSelectedBike, std::uint8_t moduleColumns) {
    beginRows(csvFile, moduleColumns);
    const bool semicolons = csvFile.dialect == CsvDialect::Semicolon;
    // csv-eu renders the CSV's line.
    std::string commaLine;
    std::string& out = semicolons ? commaLine : csvFile.text;

    // The titles of the column model, which the rows follow.
    bool first = true;
    for (const columns::Column& column : columns::columnModel(logSelectedBike, moduleColumns)) {
        if (!first) out.push_back(',');
        first = false;
        out.append(column.title);
    }
    // Every title is a text.
    if (semicolons) appendSemicolonCells(csvFile.text, commaLine, {}, 0);
    csvFile.text.append(kLineEnd);
}

namespace {

// How the row writer puts the kept texts of the CSV into a row of its
// dialect. The CSV takes them as they are. csv-eu takes the rendering kept
// beside a text that may hold text cells, made again only when the text
// is; runs of numbers only (and the charger group) it writes in its own
// punctuation or renders in place as they are made, so that the kept texts
// of the drive-controller, battery, energy-total, charger and
// module-monitor cells are csv-eu's own. The row writer is
// written once over both, so that a dialect is one choice per row, not one
// per column group.
class CommaCells {
public:
    explicit CommaCells(CsvFile& csvFile) : out_(csvFile.text) {}

    static constexpr CsvDialect kDialect = CsvDialect::Comma;

    // The kept texts of the groups that may hold text cells.
    template <class Kept>
    void vin(const std::string& text, Kept& /*kept*/) {
        out_.append(text);
    }
    template <class Kept>
    void fault(const std::string& text, Kept& /*kept*/) {
        out_.append(text);
    }
    void stamp(TimestampText stamp) {
        stamp[19] = ',';  // in place of the terminator: one append for both
        out_.append(stamp.data(), stamp.size());
    }
    // The battery's kept parts.
    const std::string& batteryStatus(BatteryPartTexts& parts, const BmsInfo& b) { return parts.status(b); }
    const std::string& batteryLimits(BatteryPartTexts& parts, const BmsInfo& b) { return parts.limits(b); }
    const std::string& batteryIdentity(BatteryPartTexts& parts, const BmsInfo& b, int model) {
        return parts.identity(b, model);
    }
    // The CSV's numbers are the CSV's.
    static void renderNumbers(std::string& /*text*/, std::size_t /*from*/) {}
    // A kept text in the row's dialect.
    void append(const std::string& text) { out_.append(text); }

private:
    std::string& out_;
};

class SemicolonCells {
    // The renderer of a kept text whose first cell is `column`.
    struct CellsFrom {
        const SemicolonLayout& layout;
        std::size_t column;
        void operator()(const std::string& text, std::string& rendered) const {
            appendSemicolonCells(rendered, text, layout.kinds, column);
        }
    };
    CellsFrom cellsFrom(std::size_t column) const { return {layout_, column}; }

public:
    SemicolonCells(CsvFile& csvFile, int model) : out_(csvFile.text), layout_(semicolonLayoutOf(csvFile, model)) {}

    static constexpr CsvDialect kDialect = CsvDialect::Semicolon;

    template <class Kept>
    void vin(const std::string& /*text*/, Kept& kept) {
        out_.append(kept.rendering(cellsFrom(0)));
    }
    template <class Kept>
    void fault(const std::string& /*text*/, Kept& kept) {
        out_.append(kept.rendering(cellsFrom(layout_.fault)));
    }
    void stamp(const TimestampText& stamp) {
        if (std::memchr(stamp.data(), ';', 19) != nullptr) {
            // A BCD nibble of 11 in the record header makes a ';' of the time.
            appendCsvText(out_, std::string_view(stamp.data(), 19), ';');
            out_.push_back(';');
        } else {
            TimestampText cell = stamp;
            cell[19] = ';';
            out_.append(cell.data(), cell.size());
        }
    }
    const std::string& batteryStatus(BatteryPartTexts& parts, const BmsInfo& b) {
        parts.status(b);
        return parts.statusRendering(cellsFrom(layout_.batteryPack));
    }
    const std::string& batteryLimits(BatteryPartTexts& parts, const BmsInfo& b) {
        parts.limits(b);
        return parts.limitsRendering(cellsFrom(layout_.batteryLimits));
    }
    const std::string& batteryIdentity(BatteryPartTexts& parts, const BmsInfo& b, int model) {
        parts.identity(b, model);
        return parts.identityRendering(cellsFrom(layout_.batteryIdentity));
    }
    // The numbers made into `text` from `from` on.
    static void renderNumbers(std::string& text, std::size_t from) {
        renderSemicolonNumbers(text.data() + from, text.size() - from);
    }
    void append(const std::string& text) { out_.append(text); }

private:
    // The csv-eu layout of the row's model.
    static const SemicolonLayout& semicolonLayoutOf(CsvFile& csvFile, int model) {
        SemicolonLayout& layout = csvFile.semicolons;
        if (layout.model != model || layout.moduleColumns != csvFile.moduleColumns)
            layout = semicolonLayout(model, csvFile.moduleColumns);
        return layout;
    }

    std::string& out_;
    const SemicolonLayout& layout_;
};

// The row, each group taken from the cache while its inputs are unchanged;
// the energy totals accumulate at every row.
template <class Cells>
void writeCachedRow(CsvFile& csvFile, const RowSnapshot& row, Cells cells) {
    const LogEntry& entry = row.entry;
    const int model = row.model;
    const std::string_view vinText = row.vin;
    const float tripStartOdometer = row.tripStartOdometer;
    RowCache& cache = csvFile.rowCache;

    cells.vin(cache.vin.get(
                  [&](std::string& text) {
                      appendCsvText(text, vinText);
                      text.push_back(',');
                  },
                  vinText),
              cache.vin);
    cells.stamp(entry.timestamp);

    cells.fault(cache.fault.get(
                    [&](std::string& text) {
                        writeFaultMarkColumns(text, entry.faultInfo, entry.dmcInfo);
                        text.append(cache.faultDescription.get(entry.faultInfo, entry.dmcInfo, model));
                        writeFaultMeasurementColumns(text, entry.faultInfo);
                    },
                    entry.faultInfo, entry.dmcInfo, model),
                cache.fault);
    // Made again at nearly every row, numbers only: in the row's dialect
    // as they are made.
    cells.append(cache.dmc.get(
        [&](std::string& text) { cache.dmcRuns.write<Cells::kDialect>(text, entry.dmcInfo, tripStartOdometer); },
        entry.dmcInfo, tripStartOdometer));

    // The kept parts in the row's dialect, and the parts made for each
    // record (numbers only) between them.
    const BatteryTexts& battery = cache.battery.get(
        [&](BatteryTexts& texts) {
            const BmsInfo& b = entry.bmsInfo;
            texts.head.append(cells.batteryStatus(cache.batteryParts, b));
            std::size_t numbers = texts.head.size();
            texts.power = writeBatteryPowerColumns(texts.head, b, model);
            cells.renderNumbers(texts.head, numbers);
            texts.tail.append(cells.batteryLimits(cache.batteryParts, b));
            numbers = texts.tail.size();
            writeBatteryCellColumns(texts.tail, b, model);
            cells.renderNumbers(texts.tail, numbers);
            texts.tail.append(cells.batteryIdentity(cache.batteryParts, b, model));
            numbers = texts.tail.size();
            writeInsulationColumn(texts.tail, b);
            cells.renderNumbers(texts.tail, numbers);
            writeBatteryModuleColumns<Cells::kDialect>(texts.tail, b, model);
        },
        entry.bmsInfo, model);
    cells.append(battery.head);
    accumulateEnergy(csvFile.totals, battery.power);
    cells.append(cache.totals.energy<Cells::kDialect>(csvFile.totals.totalEnergy));
    cells.append(cache.totals.regen<Cells::kDialect>(csvFile.totals.totalRegenEnergy));
    cells.append(battery.tail);

    // The charger's text cells are names from fixed tables and hexadecimal
    // codes, with no point, comma, ";" or quote: the whole group is made in
    // the row's dialect as numbers are.
    if (modelLayout(model).hasChargerColumns) {
        cells.append(cache.charger.get(
            [&](std::string& text) {
                writeChargerColumns(text, entry.aimInfo);
                cells.renderNumbers(text, 0);
            },
            entry.aimInfo));
    }

    if (csvFile.moduleColumns > 0) {
        cells.append(
            cache.monitors.get<Cells::kDialect>(entry.pmsInfo, row.highestModuleNumber, csvFile.moduleColumns));
        if (cache.monitors.beyondColumns()) csvFile.modulesBeyondColumns = true;
    } else if (row.highestModuleNumber > 0) {
        csvFile.modulesBeyondColumns = true;  // no column for any module monitor
    }
}

}  // namespace

void passOverRow(CsvFile& csvFile, const BmsInfo& battery) {
    ++csvFile.rowsSeen;
    accumulateEnergy(csvFile.totals, batteryPower(battery));
}

void writeCompleteRow(CsvFile& csvFile, const RowSnapshot& row) {
    ++csvFile.rowsSeen;
    if (csvFile.dialect == CsvDialect::Semicolon) {
        writeCachedRow(csvFile, row, SemicolonCells(csvFile, row.model));
    } else {
        writeCachedRow(csvFile, row, CommaCells(csvFile));
    }
    csvFile.text.append(kLineEnd);
}

}  // namespace strovik
