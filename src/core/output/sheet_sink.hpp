#pragma once
// The .xlsx workbook as a row sink: the rows as values (see
// sheet_output.hpp), written through the output file's own handle from its
// creation to its close.

#include <cstdint>
#include <memory>
#include <optional>

#include "core/output/row_sink.hpp"
#include "core/sheet/sheet_output.hpp"
#include "core/sheet/workbook_sink.hpp"

namespace strovik {

class SheetSink final : public RowSink {
public:
    explicit SheetSink(platform::OutputFile& file);

    void header(int model, std::uint8_t moduleColumns) override;
    RowConsumer& beginLog() override;
    LogRows endLog() override;
    bool flush() override { return sheet_->healthy(); }
    bool finish() override;
    std::size_t sheets() const override { return sheet_->sheets(); }

private:
    platform::OutputFile& file_;
    TempFileWorkbookSink workbook_;
    std::unique_ptr<SheetOutput> sheet_;
    std::optional<SheetRowWriter> rows_;
    std::uint64_t rowsBefore_ = 0;
};

}  // namespace strovik
