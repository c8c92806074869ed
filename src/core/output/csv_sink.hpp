#pragma once
// The CSV and csv-eu as row sinks: the CSV writer over a byte sink.

#include <cstdint>
#include <optional>

#include "core/csv/csv_file.hpp"
#include "core/csv/csv_writer.hpp"
#include "core/output/row_sink.hpp"

namespace strovik {

class CsvSink final : public RowSink {
public:
    CsvSink(ByteSink& bytes, CsvDialect dialect) : csv_(bytes) { csv_.dialect = dialect; }
    // Into an output file of its own.
    CsvSink(platform::OutputFile& file, CsvDialect dialect) : file_(std::in_place, file), csv_(*file_) {
        csv_.dialect = dialect;
    }
    // Writer `writer` of a file shared through `turns`.
    CsvSink(ByteSink& bytes, CsvDialect dialect, BlockTurns& turns, std::uint32_t writer) : CsvSink(bytes, dialect) {
        csv_.out.shareFile(turns, writer);
    }

    void header(int model, std::uint8_t moduleColumns) override;
    RowConsumer& beginLog() override;
    LogRows endLog() override;
    bool flush() override { return csv_.out.flush(); }
    bool finish() override { return csv_.out.finish(); }

private:
    std::optional<FileSink> file_;
    CsvFile csv_;
    std::optional<CsvRowWriter> rows_;
    std::uint64_t rowsBefore_ = 0;
};

}  // namespace strovik
