#include "core/csv/csv_writer.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/columns/column_model.hpp"
#include "core/csv/column_groups.hpp"
#include "core/log/model_layout.hpp"
#include "core/csv/number_format.hpp"
#include "core/csv/semicolon_cells.hpp"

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
    std::string& out = semicolons ? commaLine : csvFile.out.text();

    // The titles of the column model, which the rows follow.
    bool first = true;
    for (const columns::Column& column : columns::columnModel(logSelectedBike, moduleColumns)) {
        if (!first) out.push_back(',');
        first = false;
        out.append(column.title);
    }
    // Every title is a text.
    if (semicolons) appendSemicolonCells(csvFile.out.text(), commaLine, {}, 0);
    csvFile.out.text().append(kLineEnd);
    csvFile.out.flushIfFull();
}

namespace {

// Where the battery texts' parts begin: the parts made for each record
// (numbers only) between the kept ones.
struct BatteryTextParts {
    std::size_t power = 0;  // in the head
    std::size_t cells = 0;  // in the tail, and where they end
    std::size_t cellsEnd = 0;
    std::size_t insulation = 0;  // in the tail, to its end with the module group
};

// How the row writer puts the kept texts of the CSV into a row of its
// dialect. The CSV takes them as they are; csv-eu takes the rendering kept
// beside each, made again only when the text is. The row writer is written
// once over both, so that a dialect is one choice per row, not one per
// column group.
class CommaCells {
public:
    explicit CommaCells(CsvFile& csvFile) : out_(csvFile.out.text()) {}

    // The kept texts of the groups that may hold text cells.
    template <class Kept>
    void vin(const std::string& text, Kept& /*kept*/) {
        out_.append(text);
    }
    template <class Kept>
    void fault(const std::string& text, Kept& /*kept*/) {
        out_.append(text);
    }
    template <class Kept>
    void charger(const std::string& text, Kept& /*kept*/) {
        out_.append(text);
    }
    // Numbers only, made for this row.
    void numbers(const std::string& text) { out_.append(text); }
    void stamp(TimestampText stamp) {
        stamp[19] = ',';  // in place of the terminator: one append for both
        out_.append(stamp.data(), stamp.size());
    }
    // Nothing is kept beside the battery texts.
    void renderBattery(BatteryTexts& /*texts*/, BatteryPartTexts& /*parts*/, const BatteryTextParts& /*at*/) {}
    void batteryHead(const BatteryTexts& texts) { out_.append(texts.head); }
    void batteryTail(const BatteryTexts& texts) { out_.append(texts.tail); }
    void energyTotals(EnergyTotalTexts& texts, const EnergyTotals& totals) {
        out_.append(texts.energy(totals.totalEnergy));
        out_.append(texts.regen(totals.totalRegenEnergy));
    }
    void moduleMonitors(ModuleMonitorTexts& texts, const PmsInfo& slots, std::uint32_t highestModuleNumber,
                        std::uint8_t moduleColumns) {
        out_.append(texts.get(slots, highestModuleNumber, moduleColumns));
    }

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
    SemicolonCells(CsvFile& csvFile, int model)
        : out_(csvFile.out.text()), layout_(semicolonLayoutOf(csvFile, model)) {}

    template <class Kept>
    void vin(const std::string& /*text*/, Kept& kept) {
        out_.append(kept.rendering(cellsFrom(0)));
    }
    template <class Kept>
    void fault(const std::string& /*text*/, Kept& kept) {
        out_.append(kept.rendering(cellsFrom(layout_.fault)));
    }
    // It begins with its comma: an empty cell before its first.
    template <class Kept>
    void charger(const std::string& /*text*/, Kept& kept) {
        out_.append(kept.rendering(cellsFrom(layout_.charger - 1)));
    }
    // Made again at nearly every row: rendered straight into the row, since
    // a kept rendering would only cost one more copy.
    void numbers(const std::string& text) { appendSemicolonNumbers(out_, text); }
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
    // The kept parts' renderings, and the parts made for this record
    // (numbers only) rendered now.
    void renderBattery(BatteryTexts& texts, BatteryPartTexts& parts, const BatteryTextParts& at) {
        const std::string_view head = texts.head;
        const std::string_view tail = texts.tail;
        texts.semicolonHead.append(parts.statusRendering(cellsFrom(layout_.batteryPack)));
        appendSemicolonNumbers(texts.semicolonHead, head.substr(at.power));
        texts.semicolonTail.append(parts.limitsRendering(cellsFrom(layout_.batteryLimits)));
        appendSemicolonNumbers(texts.semicolonTail, tail.substr(at.cells, at.cellsEnd - at.cells));
        texts.semicolonTail.append(parts.identityRendering(cellsFrom(layout_.batteryIdentity)));
        appendSemicolonNumbers(texts.semicolonTail, tail.substr(at.insulation));
    }
    void batteryHead(const BatteryTexts& texts) { out_.append(texts.semicolonHead); }
    void batteryTail(const BatteryTexts& texts) { out_.append(texts.semicolonTail); }
    void energyTotals(EnergyTotalTexts& texts, const EnergyTotals& totals) {
        auto numbers = [](const std::string& text, std::string& rendered) { appendSemicolonNumbers(rendered, text); };
        texts.energy(totals.totalEnergy);
        out_.append(texts.energyRendering(numbers));
        texts.regen(totals.totalRegenEnergy);
        out_.append(texts.regenRendering(numbers));
    }
    void moduleMonitors(ModuleMonitorTexts& texts, const PmsInfo& slots, std::uint32_t highestModuleNumber,
                        std::uint8_t moduleColumns) {
        out_.append(texts.rendering(slots, highestModuleNumber, moduleColumns, ';',
                                    [&](const ModuleMonitorCells& cells, ModuleMonitorCells& rendered) {
                                        renderModuleMonitorCells(cells, layout_, rendered);
                                    }));
    }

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
    cells.numbers(cache.dmc.get([&](std::string& text) { cache.dmcRuns.write(text, entry.dmcInfo, tripStartOdometer); },
                                entry.dmcInfo, tripStartOdometer));

    const BatteryTexts& battery = cache.battery.get(
        [&](BatteryTexts& texts) {
            const BmsInfo& b = entry.bmsInfo;
            BatteryTextParts at;
            texts.head.append(cache.batteryParts.status(b));
            at.power = texts.head.size();
            texts.power = writeBatteryPowerColumns(texts.head, b, model);
            texts.tail.append(cache.batteryParts.limits(b));
            at.cells = texts.tail.size();
            writeBatteryCellColumns(texts.tail, b, model);
            at.cellsEnd = texts.tail.size();
            texts.tail.append(cache.batteryParts.identity(b, model));
            at.insulation = texts.tail.size();
            writeInsulationColumn(texts.tail, b);
            writeBatteryModuleColumns(texts.tail, b, model);
            cells.renderBattery(texts, cache.batteryParts, at);
        },
        entry.bmsInfo, model);
    cells.batteryHead(battery);
    accumulateEnergy(csvFile.totals, battery.power);
    cells.energyTotals(cache.totals, csvFile.totals);
    cells.batteryTail(battery);

    if (modelLayout(model).hasChargerColumns) {
        cells.charger(
            cache.charger.get([&](std::string& text) { writeChargerColumns(text, entry.aimInfo); }, entry.aimInfo),
            cache.charger);
    }

    if (csvFile.moduleColumns > 0) {
        cells.moduleMonitors(cache.monitors, entry.pmsInfo, row.highestModuleNumber, csvFile.moduleColumns);
        if (cache.monitors.beyondColumns()) csvFile.modulesBeyondColumns = true;
    } else if (row.highestModuleNumber > 0) {
        csvFile.modulesBeyondColumns = true;  // no column for any module monitor
    }
}

}  // namespace

void passOverRow(CsvFile& csvFile, const BmsInfo& battery) {
    ++csvFile.rowsSeen;
    // The block before the row, if it is this writer's, can go now.
    csvFile.out.endBlock();
    accumulateEnergy(csvFile.totals, batteryPower(battery));
}

void writeCompleteRow(CsvFile& csvFile, const RowSnapshot& row) {
    const std::uint64_t fileRow = csvFile.rowsSeen++;
    if (const BlockTurns* turns = csvFile.out.sharedTurns()) {
        const std::uint64_t block = turns->blockOf(fileRow);
        if (turns->ownerOf(block) != csvFile.out.writer()) {
            --csvFile.rowsSeen;
            passOverRow(csvFile, row.entry.bmsInfo);
            return;
        }
        csvFile.out.beginBlock(block);
    }
    if (csvFile.dialect == CsvDialect::Semicolon) {
        writeCachedRow(csvFile, row, SemicolonCells(csvFile, row.model));
    } else {
        writeCachedRow(csvFile, row, CommaCells(csvFile));
    }
    csvFile.out.text().append(kLineEnd);
    csvFile.out.flushIfFull();
}

}  // namespace strovik
