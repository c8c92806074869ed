#pragma once
// The row writer's independent check: every group formatted from the
// snapshot for every row, with nothing kept between rows; for csv-eu the
// CSV line rendered as a whole. The row writer keeps group texts and their
// csv-eu renderings apart; the two must give the same bytes.

#include <cstdint>
#include <string>

#include "core/csv/column_groups.hpp"
#include "core/csv/csv_file.hpp"
#include "core/csv/semicolon_cells.hpp"
#include "core/format/number_format.hpp"
#include "core/log/log_session.hpp"
#include "core/log/model_layout.hpp"

namespace strovik::testing {

// One row and its line end into a CSV file whose header came before.
inline void writePlainRow(CsvFile& csvFile, const RowSnapshot& row) {
    ++csvFile.rowsSeen;
    const LogEntry& entry = row.entry;
    const int model = row.model;
    std::string line;
    appendCsvText(line, row.vin);
    line.push_back(',');
    line.append(entry.timestamp.data(), 19);
    line.push_back(',');
    writeFaultColumns(line, entry.faultInfo, entry.dmcInfo, model);
    writeDmcColumns(line, entry.dmcInfo, row.tripStartOdometer);
    writeBatteryPackColumns(line, entry.bmsInfo, model, csvFile.totals);
    writeBatteryModuleColumns(line, entry.bmsInfo, model);
    if (modelLayout(model).hasChargerColumns) writeChargerColumns(line, entry.aimInfo);
    if (writeModuleMonitorColumns(line, entry.pmsInfo, row.highestModuleNumber, csvFile.moduleColumns))
        csvFile.modulesBeyondColumns = true;

    std::string& out = csvFile.text;
    if (csvFile.dialect == CsvDialect::Semicolon) {
        SemicolonLayout& layout = csvFile.semicolons;
        if (layout.model != model || layout.moduleColumns != csvFile.moduleColumns)
            layout = semicolonLayout(model, csvFile.moduleColumns);
        appendSemicolonCells(out, line, layout.kinds, 0);
    } else {
        out.append(line);
    }
    out.append(kLineEnd);
}

// The rows of logs read into a CSV file by the plain writer.
class PlainRowWriter final : public RowConsumer {
public:
    explicit PlainRowWriter(CsvFile& csvFile) : csv_(csvFile) {}
    void row(const RowSnapshot& row) override { writePlainRow(csv_, row); }

private:
    CsvFile& csv_;
};

}  // namespace strovik::testing
