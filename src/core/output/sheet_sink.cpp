#include "core/output/sheet_sink.hpp"

#include "core/columns/column_model.hpp"
#ifndef STROVIK_NO_XLSX
#include "core/sheet/xlsx_output.hpp"
#endif

namespace strovik {

namespace {

#ifdef STROVIK_NO_XLSX
// The place of a format this build cannot write: never complete.
class NoOutput final : public SheetOutput {
public:
    void titles(const std::vector<ColumnTitle>&) override {}
    void row(std::span<const SheetCell>) override {}
    [[nodiscard]] bool finish() override { return false; }
    bool healthy() const override { return false; }
};
#endif

}  // namespace

SheetSink::SheetSink(platform::OutputFile& file) : file_(file), workbook_(file) {
#ifndef STROVIK_NO_XLSX
    sheet_ = std::make_unique<XlsxOutput>(workbook_);
#else
    // The front ends do not offer it; should it come all the same, the
    // output fails rather than passing for something else.
    sheet_ = std::make_unique<NoOutput>();
#endif
}

void SheetSink::header(int model, std::uint8_t moduleColumns) {
    sheet_->titles(columnTitles(model, moduleColumns));
    rows_.emplace(*sheet_, moduleColumns);
}

RowConsumer& SheetSink::beginLog() {
    rows_->modulesBeyondColumns = false;
    rowsBefore_ = rows_->rows;
    return *rows_;
}

LogRows SheetSink::endLog() { return {rows_->rows - rowsBefore_, rows_->modulesBeyondColumns}; }

bool SheetSink::finish() {
    const bool written = sheet_->finish();
    return file_.close() && written;
}

}  // namespace strovik
