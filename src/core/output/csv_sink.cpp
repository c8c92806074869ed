#include "core/output/csv_sink.hpp"

namespace strovik {

void CsvSink::header(int model, std::uint8_t moduleColumns) { writeBufferedHeader(file_, model, moduleColumns); }

RowConsumer& CsvSink::beginLog() {
    file_.csv.modulesBeyondColumns = false;
    rowsBefore_ = file_.csv.rowsSeen;
    // It counts the log's rows from the file's rows so far.
    return rows_.emplace(file_);
}

LogRows CsvSink::endLog() { return {file_.csv.rowsSeen - rowsBefore_, file_.csv.modulesBeyondColumns}; }

}  // namespace strovik
