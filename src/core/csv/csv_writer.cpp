#include "core/csv/csv_writer.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "core/csv/column_groups.hpp"
#include "core/csv/column_titles.hpp"
#include "core/log/model_layout.hpp"
#include "core/csv/number_format.hpp"

namespace strovik {

void beginRows(CsvFile& csvFile, std::uint8_t moduleColumns) {
    csvFile.totals = {};
    csvFile.moduleColumns = moduleColumns;
    csvFile.rowsSeen = 0;
}

void writeCompleteRowHeader(CsvFile& csvFile, int logSelectedBike, std::uint8_t moduleColumns) {
    beginRows(csvFile, moduleColumns);
    const ModelLayout layout = modelLayout(logSelectedBike);
    std::string& out = csvFile.out.text();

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
    out.append(kLineEnd);
    csvFile.out.flushIfFull();
}

namespace {

// Every group formatted from the snapshot, row after row.
void writePlainRow(CsvFile& csvFile, const RowSnapshot& row) {
    const LogEntry& entry = row.entry;
    const int model = row.model;
    std::string& out = csvFile.out.text();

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

    out.append(cache.vin.get(
        [&](std::string& text) {
            appendCsvText(text, vinText);
            text.push_back(',');
        },
        vinText));
    TimestampText stamp = entry.timestamp;
    stamp[19] = ',';  // in place of the terminator: one append for both
    out.append(stamp.data(), stamp.size());

    out.append(cache.fault.get(
        [&](std::string& text) {
            writeFaultMarkColumns(text, entry.faultInfo, entry.dmcInfo);
            text.append(cache.faultDescription.get(entry.faultInfo, entry.dmcInfo, model));
            writeFaultMeasurementColumns(text, entry.faultInfo);
        },
        entry.faultInfo, entry.dmcInfo, model));
    out.append(cache.dmc.get([&](std::string& text) { cache.dmcRuns.write(text, entry.dmcInfo, tripStartOdometer); },
                             entry.dmcInfo, tripStartOdometer));

    const BatteryTexts& battery = cache.battery.get(
        [&](BatteryTexts& texts) {
            const BmsInfo& b = entry.bmsInfo;
            texts.head.append(cache.batteryParts.status(b));
            texts.power = writeBatteryPowerColumns(texts.head, b, model);
            texts.tail.append(cache.batteryParts.limits(b));
            writeBatteryCellColumns(texts.tail, b, model);
            texts.tail.append(cache.batteryParts.identity(b, model));
            writeInsulationColumn(texts.tail, b);
            writeBatteryModuleColumns(texts.tail, b, model);
        },
        entry.bmsInfo, model);
    out.append(battery.head);
    EnergyTotals& totals = csvFile.totals;
    accumulateEnergy(totals, battery.power);
    out.append(cache.totals.energy(totals.totalEnergy));
    out.append(cache.totals.regen(totals.totalRegenEnergy));
    out.append(battery.tail);

    if (modelLayout(model).hasChargerColumns)
        out.append(
            cache.charger.get([&](std::string& text) { writeChargerColumns(text, entry.aimInfo); }, entry.aimInfo));

    if (csvFile.moduleColumns > 0) {
        out.append(cache.monitors.get(entry.pmsInfo, row.highestModuleNumber, csvFile.moduleColumns));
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
