#include "core/csv/csv_writer.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/csv/column_groups.hpp"
#include "core/csv/column_titles.hpp"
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
    const ModelLayout layout = modelLayout(logSelectedBike);
    const bool semicolons = csvFile.dialect == CsvDialect::Semicolon;
    if (semicolons) csvFile.commaLine.clear();
    std::string& out = semicolons ? csvFile.commaLine : csvFile.out.text();

    out.append(fullHeader);
    for (int m = 1; m <= layout.modulesPerPack; ++m) {
        out.append(",Module ");
        appendInt(out, m);
        out.append(" SOC(%)");
    }
    for (int m = 1; m <= layout.modulesPerPack; ++m) {
        for (int c = 1; c <= layout.cellsPerModule; ++c) {
            out.append(",Module ");
            appendInt(out, m);
            out.append(" Cell ");
            appendInt(out, c);
            out.append(" Voltage (V)");
        }
    }
    for (std::string_view title : {" Current (A)", " PCBA Temperature (C)", " Cell Temperature (C)"}) {
        for (int m = 1; m <= layout.modulesPerPack; ++m) {
            out.append(",Module ");
            appendInt(out, m);
            out.append(title);
        }
    }
    if (layout.hasChargerColumns) {
        out.push_back(',');
        out.append(aimHeader);
    }
    for (std::string_view title : bpmModHeader) {
        for (int m = 1; m <= moduleColumns; ++m) {
            out.append(",M");
            appendInt(out, m);
            out.push_back(' ');
            out.append(title);
        }
    }
    // Every title is a text.
    if (semicolons) appendSemicolonCells(csvFile.out.text(), out, {}, 0);
    csvFile.out.text().append(kLineEnd);
    csvFile.out.flushIfFull();
}

namespace {

// The csv-eu layout of the row's model.
const SemicolonLayout& semicolonLayoutOf(CsvFile& csvFile, int model) {
    SemicolonLayout& layout = csvFile.semicolons;
    if (layout.model != model || layout.moduleColumns != csvFile.moduleColumns)
        layout = semicolonLayout(model, csvFile.moduleColumns);
    return layout;
}

// Every group formatted from the snapshot, row after row; for csv-eu the
// CSV line rendered as a whole.
void writePlainRow(CsvFile& csvFile, const RowSnapshot& row) {
    const LogEntry& entry = row.entry;
    const int model = row.model;
    const bool semicolons = csvFile.dialect == CsvDialect::Semicolon;
    if (semicolons) csvFile.commaLine.clear();
    std::string& out = semicolons ? csvFile.commaLine : csvFile.out.text();

    appendCsvText(out, row.vin);
    out.push_back(',');
    out.append(entry.timestamp.data(), 19);
    out.push_back(',');

    writeFaultColumns(out, entry.faultInfo, entry.dmcInfo, model);
    writeDmcColumns(out, entry.dmcInfo, row.tripStartOdometer);
    writeBatteryPackColumns(out, entry.bmsInfo, model, csvFile.totals);
    writeBatteryModuleColumns(out, entry.bmsInfo, model);
    if (modelLayout(model).hasChargerColumns) writeChargerColumns(out, entry.aimInfo);
    if (writeModuleMonitorColumns(out, entry.pmsInfo, row.highestModuleNumber, csvFile.moduleColumns))
        csvFile.modulesBeyondColumns = true;
    if (semicolons) appendSemicolonCells(csvFile.out.text(), out, semicolonLayoutOf(csvFile, model).kinds, 0);
}

// The same text, each group taken from the cache while its inputs are
// unchanged; the energy totals accumulate at every row.
void writeCachedRow(CsvFile& csvFile, const RowSnapshot& row) {
    const LogEntry& entry = row.entry;
    const int model = row.model;
    const std::string_view vinText = row.vin;
    const float tripStartOdometer = row.tripStartOdometer;
    RowCache& cache = csvFile.rowCache;
    std::string& out = csvFile.out.text();
    // For csv-eu each kept text has its rendering kept beside it, made
    // again only when the text is.
    static const SemicolonLayout kNoLayout;
    const SemicolonLayout* semicolons = csvFile.dialect == CsvDialect::Semicolon ? &semicolonLayoutOf(csvFile, model)
                                                                                 : nullptr;
    const SemicolonLayout& layout = semicolons != nullptr ? *semicolons : kNoLayout;
    // The renderer of a kept text whose first cell is `column`.
    auto cellsFrom = [&](std::size_t column) {
        return [&, column](const std::string& text, std::string& rendered) {
            appendSemicolonCells(rendered, text, layout.kinds, column);
        };
    };
    // The renderer of a kept text of numbers only.
    auto numbers = [](const std::string& text, std::string& rendered) { appendSemicolonNumbers(rendered, text); };
    // A kept text as the dialect writes it.
    auto append = [&](const std::string& text, auto& kept, auto&& render) {
        out.append(semicolons == nullptr ? text : kept.rendering(render));
    };

    append(cache.vin.get(
               [&](std::string& text) {
                   appendCsvText(text, vinText);
                   text.push_back(',');
               },
               vinText),
           cache.vin, cellsFrom(0));
    TimestampText stamp = entry.timestamp;
    if (semicolons != nullptr && std::memchr(stamp.data(), ';', 19) != nullptr) {
        // A BCD nibble of 11 in the record header makes a ';' of the time.
        appendCsvText(out, std::string_view(stamp.data(), 19), ';');
        out.push_back(';');
    } else {
        stamp[19] = semicolons != nullptr ? ';' : ',';  // in place of the terminator: one append for both
        out.append(stamp.data(), stamp.size());
    }

    append(cache.fault.get(
               [&](std::string& text) {
                   writeFaultMarkColumns(text, entry.faultInfo, entry.dmcInfo);
                   text.append(cache.faultDescription.get(entry.faultInfo, entry.dmcInfo, model));
                   writeFaultMeasurementColumns(text, entry.faultInfo);
               },
               entry.faultInfo, entry.dmcInfo, model),
           cache.fault, cellsFrom(layout.fault));
    // Made again at nearly every row: rendered straight into the row, since
    // a kept rendering would only cost one more copy.
    const std::string& dmc = cache.dmc.get(
        [&](std::string& text) { cache.dmcRuns.write(text, entry.dmcInfo, tripStartOdometer); }, entry.dmcInfo,
        tripStartOdometer);
    if (semicolons == nullptr) {
        out.append(dmc);
    } else {
        appendSemicolonNumbers(out, dmc);
    }

    const BatteryTexts& battery = cache.battery.get(
        [&](BatteryTexts& texts) {
            const BmsInfo& b = entry.bmsInfo;
            texts.head.append(cache.batteryParts.status(b));
            const std::size_t powerAt = texts.head.size();
            texts.power = writeBatteryPowerColumns(texts.head, b, model);
            texts.tail.append(cache.batteryParts.limits(b));
            const std::size_t cellsAt = texts.tail.size();
            writeBatteryCellColumns(texts.tail, b, model);
            const std::size_t cellsEnd = texts.tail.size();
            texts.tail.append(cache.batteryParts.identity(b, model));
            const std::size_t insulationAt = texts.tail.size();
            writeInsulationColumn(texts.tail, b);
            writeBatteryModuleColumns(texts.tail, b, model);
            if (semicolons == nullptr) return;
            // csv-eu: the kept parts' renderings, and the parts made for this
            // record (numbers only) rendered now.
            const std::string_view head = texts.head;
            const std::string_view tail = texts.tail;
            texts.semicolonHead.append(cache.batteryParts.statusRendering(cellsFrom(layout.batteryPack)));
            appendSemicolonNumbers(texts.semicolonHead, head.substr(powerAt));
            texts.semicolonTail.append(cache.batteryParts.limitsRendering(cellsFrom(layout.batteryLimits)));
            appendSemicolonNumbers(texts.semicolonTail, tail.substr(cellsAt, cellsEnd - cellsAt));
            texts.semicolonTail.append(cache.batteryParts.identityRendering(cellsFrom(layout.batteryIdentity)));
            appendSemicolonNumbers(texts.semicolonTail, tail.substr(insulationAt));
        },
        entry.bmsInfo, model);
    out.append(semicolons == nullptr ? battery.head : battery.semicolonHead);
    EnergyTotals& totals = csvFile.totals;
    accumulateEnergy(totals, battery.power);
    const std::string& energy = cache.totals.energy(totals.totalEnergy);
    out.append(semicolons == nullptr ? energy : cache.totals.energyRendering(numbers));
    const std::string& regen = cache.totals.regen(totals.totalRegenEnergy);
    out.append(semicolons == nullptr ? regen : cache.totals.regenRendering(numbers));
    out.append(semicolons == nullptr ? battery.tail : battery.semicolonTail);

    if (modelLayout(model).hasChargerColumns) {
        // It begins with its comma: an empty cell before its first.
        append(cache.charger.get([&](std::string& text) { writeChargerColumns(text, entry.aimInfo); }, entry.aimInfo),
               cache.charger, cellsFrom(layout.charger - 1));
    }

    if (csvFile.moduleColumns > 0) {
        if (semicolons == nullptr) {
            out.append(cache.monitors.get(entry.pmsInfo, row.highestModuleNumber, csvFile.moduleColumns));
        } else {
            out.append(cache.monitors.rendering(entry.pmsInfo, row.highestModuleNumber, csvFile.moduleColumns, ';',
                                                [&](const ModuleMonitorCells& cells, ModuleMonitorCells& rendered) {
                                                    renderModuleMonitorCells(cells, layout, rendered);
                                                }));
        }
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

void writeCompleteRow(CsvFile& csvFile, const RowSnapshot& row, bool terminateRow) {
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
    if (csvFile.rowFormatting == RowFormatting::Plain) {
        writePlainRow(csvFile, row);
    } else {
        writeCachedRow(csvFile, row);
    }
    if (terminateRow) csvFile.out.text().append(kLineEnd);
    csvFile.out.flushIfFull();
}

}  // namespace strovik
