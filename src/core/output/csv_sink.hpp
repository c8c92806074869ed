#pragma once
// The CSV and csv-eu as row sinks: the CSV writer over a byte sink.

#include <cstdint>
#include <optional>

#include "core/output/buffered_csv.hpp"
#include "core/output/row_sink.hpp"

namespace strovik {

class CsvSink final : public RowSink {
public:
    CsvSink(ByteSink& bytes, CsvDialect dialect) : file_(bytes) { file_.csv.dialect = dialect; }
    // Into an output file of its own.
    CsvSink(platform::OutputFile& file, CsvDialect dialect) : fileBytes_(std::in_place, file), file_(*fileBytes_) {
        file_.csv.dialect = dialect;
    }
    // Writer `writer` of a file shared through `turns`.
    CsvSink(ByteSink& bytes, CsvDialect dialect, BlockTurns& turns, std::uint32_t writer) : CsvSink(bytes, dialect) {
        file_.out.shareFile(turns, writer);
    }

    void header(int model, std::uint8_t moduleColumns) override;
    RowConsumer& beginLog() override;
    LogRows endLog() override;
    bool flush() override { return file_.out.flush(); }
    bool finish() override { return file_.out.finish(); }

private:
    std::optional<FileSink> fileBytes_;
    BufferedCsv file_;
    std::optional<BufferedCsvRows> rows_;
    std::uint64_t rowsBefore_ = 0;
};

}  // namespace strovik
