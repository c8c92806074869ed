/*
 * Maps an output format to the object that opens row sinks for it. The two CSV kinds differ only
 * in dialect and can open either a file of their own or one writer's part of a shared file; a
 * workbook opens only as a whole, so canShare decides whether openShare may be used.
 */
#include "core/output/row_sink.hpp"

#include "core/output/csv_sink.hpp"
#include "core/output/sheet_sink.hpp"

namespace strovik {

namespace {

// The CSV and csv-eu: one writer's file, or a file shared among writers.
class CsvFormat final : public RowSinkFormat {
public:
    explicit CsvFormat(CsvDialect dialect) : dialect_(dialect) {}

    std::unique_ptr<RowSink> open(platform::OutputFile& file) const override {
        return std::make_unique<CsvSink>(file, dialect_);
    }
    bool canShare() const override { return true; }
    std::unique_ptr<RowSink> openShare(ByteSink& file, BlockTurns& turns, std::uint32_t writer) const override {
        return std::make_unique<CsvSink>(file, dialect_, turns, writer);
    }

private:
    CsvDialect dialect_;
};

// A workbook is written by one writer.
class SheetFormat final : public RowSinkFormat {
public:
    std::unique_ptr<RowSink> open(platform::OutputFile& file) const override {
        return std::make_unique<SheetSink>(file);
    }
    bool canShare() const override { return false; }
    std::unique_ptr<RowSink> openShare(ByteSink& /*file*/, BlockTurns& /*turns*/,
                                       std::uint32_t /*writer*/) const override {
        return nullptr;
    }
};

}  // namespace

const RowSinkFormat& rowSinkFormat(OutputFormat format) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const CsvFormat csv(CsvDialect::Comma);
    static const CsvFormat csvEu(CsvDialect::Semicolon);
    static const SheetFormat xlsx;
    switch (format) {
        case OutputFormat::CsvEu:
            return csvEu;
        case OutputFormat::Xlsx:
            return xlsx;
        case OutputFormat::Csv:
            break;
    }
    // A value outside the enumerators also ends here and gets the comma CSV.
    return csv;
}

}  // namespace strovik
