#pragma once
// A CSV file written through an output buffer: the CSV writer's state over
// the buffer its text goes through, and the rows of a log into it, handed
// on as the buffer fills. A file shared among several writers
// (OutputBuffer::shareFile) takes from each writer only its own blocks.

#include <cstddef>
#include <cstdint>

#include "core/csv/csv_file.hpp"
#include "core/log/log_session.hpp"
#include "core/output/output_buffer.hpp"

namespace strovik {

struct BufferedCsv {
    explicit BufferedCsv(ByteSink& sink, std::size_t capacity = OutputBuffer::kDefaultCapacity)
        : out(sink, capacity), csv(out.text()) {}

    // False for a row of the file that another writer of a shared file
    // formats.
    bool formatsRow(std::uint64_t row) const {
        const BlockTurns* turns = out.sharedTurns();
        return turns == nullptr || turns->ownerOf(turns->blockOf(row)) == out.writer();
    }

    OutputBuffer out;
    CsvFile csv;  // writes to out.text()
};

// The title line for the model; a shared file's writers other than the
// first set up the same rows without it (the line is in the first block).
void writeBufferedHeader(BufferedCsv& file, int logSelectedBike, std::uint8_t moduleColumns);

// The rows of one log into a file whose header came before.
class BufferedCsvRows final : public RowConsumer {
public:
    explicit BufferedCsvRows(BufferedCsv& file) : file_(file), firstRow_(file.csv.rowsSeen) {}

    bool wantsRow(std::uint64_t index) const override { return file_.formatsRow(firstRow_ + index); }
    void row(const RowSnapshot& row) override;
    void rowPassed(std::uint64_t index, const LogState& current) override;

private:
    BufferedCsv& file_;
    std::uint64_t firstRow_;  // rows of the file before this log's
};

}  // namespace strovik
