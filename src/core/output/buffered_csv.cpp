/*
 * Feeds a log's rows into a CSV buffer. In a shared file a writer formats only the blocks it owns
 * and passes over the other rows, which still have to be counted because a row's block follows
 * from that count.
 */
#include "core/output/buffered_csv.hpp"

#include "core/csv/csv_writer.hpp"

namespace strovik {

void writeBufferedHeader(BufferedCsv& file, int logSelectedBike, std::uint8_t moduleColumns) {
    if (file.out.sharedTurns() != nullptr && file.out.writer() != 0) {
        beginRows(file.csv, moduleColumns);
        return;
    }
    writeCompleteRowHeader(file.csv, logSelectedBike, moduleColumns);
    file.out.flushIfFull();
}

void BufferedCsvRows::row(const RowSnapshot& row) {
    if (const BlockTurns* turns = file_.out.sharedTurns()) {
        // Read before this row is counted, so it is the row's index in the file: with 2 writers
        // and 256 rows a block, row 600 falls in block 2, owned by writer 0.
        const std::uint64_t block = turns->blockOf(file_.csv.rowsSeen);
        if (turns->ownerOf(block) != file_.out.writer()) {
            passOverRow(file_.csv, row.entry.bmsInfo);
            file_.out.endBlock();
            return;
        }
        file_.out.beginBlock(block);
    }
    writeCompleteRow(file_.csv, row);
    file_.out.flushIfFull();
}

void BufferedCsvRows::rowPassed(std::uint64_t /*index*/, const LogState& current) {
    passOverRow(file_.csv, current.logBmsInfo);
    // The block before the row, if it is this writer's, can go now.
    file_.out.endBlock();
}

}  // namespace strovik
