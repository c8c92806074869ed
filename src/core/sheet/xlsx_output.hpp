#pragma once
// An .xlsx workbook written as the rows come: each sheet's XML goes row by
// row into a deflate stream whose output goes straight into the workbook's
// file (no scratch file; memory is the same for any log length). One sheet
// per output; a sheet holds at most kSheetRows rows, title row included,
// and the rows beyond go on in sheets "Rows (part 2)", "Rows (part 3)", ...
// under the titles again. Number cells are numbers holding the value the
// CSV prints, "nan" and the like stay text; text cells are the log's texts
// decoded as Windows-1252 (see unicode_text.hpp); a text that
// comes again is kept once in the workbook's shared table (see
// shared_strings.hpp) while the table has room.
//
// A sheet's column widths follow its longest texts, which are known only
// at its end, yet they come before its rows: the sheet's start is written
// as an uncompressed (stored) block of the deflate stream, reserved at the
// longest it can be and filled in, padded with blanks, when the sheet ends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/sheet/match_deflater.hpp"
#include "core/sheet/shared_strings.hpp"
#include "core/sheet/sheet_output.hpp"
#include "core/sheet/unicode_text.hpp"
#include "core/sheet/workbook_sink.hpp"
#include "core/sheet/zip_writer.hpp"

namespace strovik {

struct XlsxSettings {
    // Below kSheetRows for tests.
    std::uint32_t rowsPerSheet = kSheetRows;
};

class XlsxOutput final : public SheetOutput {
public:
    explicit XlsxOutput(WorkbookSink& sink, const XlsxSettings& settings = {});
    ~XlsxOutput() override;
    XlsxOutput(const XlsxOutput&) = delete;
    XlsxOutput& operator=(const XlsxOutput&) = delete;

    void titles(const std::vector<ColumnTitle>& titles) override;
    void row(std::span<const SheetCell> cells) override;
    [[nodiscard]] bool finish() override;
    bool healthy() const override { return !failed_; }

    // Sheets written so far (1 + the parts beyond the first).
    std::size_t sheets() const override { return sheets_; }

private:
    void startSheet();
    void endSheet();
    void beginRow();
    // `column` gets its reference when it does not follow the cell before.
    // True when the cell needed its reference.
    bool beginCell(std::string& xml, std::size_t column);
    void textCell(std::size_t column, const UnicodeText& text, bool bold);
    static void appendInlineText(std::string& xml, const UnicodeText& text, bool bold);
    // A column's cell as last written: its text and its markup after the
    // "<c" and the reference, made again only when the text changes (most
    // of a row repeats the row before).
    struct KeptCell {
        std::string text;
        std::string markup;     // empty for an empty cell
        std::size_t width = 0;  // of the CSV's cell
        bool made = false;
        bool shares = true;  // its texts go to the shared table
        std::uint64_t changes = 0;
        std::uint64_t newTexts = 0;
    };
    void remake(KeptCell& kept, const SheetCell& cell);
    // The row's pieces (its start and end, its cells) are coded as copies
    // of the same pieces of the row before, as far as they agree.
    // `same`: known to be the same bytes as in the row before, if it was there.
    void endPiece(std::size_t key, std::size_t from, bool same);
    void endRow();

    ZipWriter zip_;
    XlsxSettings settings_;
    std::unique_ptr<MatchDeflater> stream_;
    std::uint64_t startOffset_ = 0;  // of the sheet's reserved start
    std::size_t startSize_ = 0;      // its reserved length (XML)
    std::vector<std::string> titles_;
    std::vector<std::size_t> widths_;  // of the current sheet's columns, in characters
    std::uint32_t rowsInSheet_ = 0;
    std::size_t nextColumn_ = 0;
    std::size_t sheets_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    std::vector<KeptCell> kept_;
    SharedStrings strings_;
    std::string row_;  // the XML of the row being written
    // Where each piece was in the row before (by key: 0 the row's start,
    // 1 its end, 2 + column a cell); `row` tells the row it was seen in.
    struct Placed {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint64_t row = 0;
    };
    std::vector<Placed> placed_;
    struct Piece {
        std::size_t key = 0;
        Placed placed;
        bool same = false;
    };
    std::vector<Piece> pieces_;  // of the row being written
    std::vector<TextAlignment> alignments_;
    std::uint64_t rowsWritten_ = 0;  // rows of the current stream, from 1
    std::size_t previousLength_ = 0;
    std::string scratch_;
    UnicodeText text_;
};

}  // namespace strovik
