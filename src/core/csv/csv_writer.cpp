#include "core/csv/csv_writer.hpp"

#include "core/csv/column_groups.hpp"
#include "core/csv/column_titles.hpp"
#include "core/csv/model_layout.hpp"
#include "core/csv/number_format.hpp"

namespace strovik {

void writeCompleteRowHeader(CsvFile& csvFile, int logSelectedBike, std::uint8_t moduleColumns) {
    csvFile.totals = {};
    csvFile.moduleColumns = moduleColumns;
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

void writeCompleteRow(CsvFile& csvFile, const LogState& state, bool terminateRow, std::string_view vinText,
                      float tripStartOdometer) {
    const LogEntry& entry = state.logEntry;
    const int model = state.logSelectedBike;
    std::string& out = csvFile.out.text();

    appendCsvText(out, vinText);
    out.push_back(',');
    out.append(entry.timestamp.data(), 19);
    out.push_back(',');

    writeFaultColumns(out, entry.faultInfo, entry.dmcInfo, model);
    writeDmcColumns(out, entry.dmcInfo, tripStartOdometer);
    writeBatteryPackColumns(out, entry.bmsInfo, model, csvFile.totals);
    writeBatteryModuleColumns(out, entry.bmsInfo, model);
    if (modelLayout(model).hasChargerColumns) writeChargerColumns(out, entry.aimInfo);
    if (writeModuleMonitorColumns(out, entry.pmsInfo, state.highestModuleNumber, csvFile.moduleColumns))
        csvFile.modulesBeyondColumns = true;

    if (terminateRow) out.append(kLineEnd);
    csvFile.out.flushIfFull();
}

}  // namespace strovik
