#include "core/output/csv_sink.hpp"

namespace strovik {

void CsvSink::header(int model, std::uint8_t moduleColumns) {
    // The title line is in the first writer's first block.
    if (csv_.out.sharedTurns() != nullptr && csv_.out.writer() != 0) {
        beginRows(csv_, moduleColumns);
    } else {
        writeCompleteRowHeader(csv_, model, moduleColumns);
    }
}

RowConsumer& CsvSink::beginLog() {
    csv_.modulesBeyondColumns = false;
    rowsBefore_ = csv_.rowsSeen;
    // It counts the log's rows from the file's rows so far.
    return rows_.emplace(csv_);
}

LogRows CsvSink::endLog() { return {csv_.rowsSeen - rowsBefore_, csv_.modulesBeyondColumns}; }

}  // namespace strovik
