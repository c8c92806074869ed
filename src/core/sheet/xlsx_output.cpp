/*
 * Turns rows of cells into a workbook's zip entries, building the XML one row at a time. titles()
 * opens a sheet, row() adds to it and goes on in a new one when it is full, and finish() comes
 * last, because the closing parts need the sheet count and the shared texts. For each column the
 * markup last made is reused while its text stays the same, and the place of each piece in the row
 * before goes to the deflater as a possible copy. The first failure sets failed_: later rows are
 * then dropped and finish() returns false.
 */
#include "core/sheet/xlsx_output.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "core/format/number_format.hpp"

#include "core/sheet/workbook_parts.hpp"
#include "core/sheet/xml_text.hpp"

namespace strovik {

namespace {

// The fixed parts are a few KB: compressing them harder costs nothing.
constexpr int kFixedPartLevel = 6;
// The length field of a stored block has 16 bits.
constexpr std::size_t kLongestStoredBlock = 0xFFFF;
// Wide enough for the title and the longest cell text, within reason;
// 8.43 is a sheet's own default.
constexpr double kNarrowest = 8.43;
constexpr double kWidest = 60.0;
// Changes of a column's text after which it is known whether its texts
// come again.
constexpr std::uint64_t kTrialChanges = 256;

// Readers differ in how they undo the _xHHHH_ escapes of a shared text
// (some undo them twice), while an inline one reads the same everywhere:
// a text that needs or resembles such an escape stays inline.
bool shareable(const UnicodeText& text) {
    // Bytes of UTF-8 beyond ASCII may be negative as a char; without the cast they would pass for
    // control characters.
    for (const char c : text.utf8())
        if (c == '_' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// Stored (uncompressed) deflate blocks holding `bytes`, none of them final.
std::string storedBlocks(std::string_view bytes) {
    std::string blocks;
    // Each block puts 5 bytes before its data, so the result's size depends only on the input's:
    // 70000 bytes become blocks of 65535 and 4465, 70010 bytes in all. Empty input still gives one
    // block.
    do {
        const std::size_t length = std::min(bytes.size(), kLongestStoredBlock);
        blocks.push_back('\0');  // not final, stored; the rest of the byte is padding
        const auto len = static_cast<std::uint16_t>(length);
        // The length is followed by its complement, each low byte first: 300 is 0x012C, written as
        // 2C 01 D3 FE.
        const auto nlen = static_cast<std::uint16_t>(~len);
        blocks.push_back(static_cast<char>(len & 0xFF));
        blocks.push_back(static_cast<char>(len >> 8));
        blocks.push_back(static_cast<char>(nlen & 0xFF));
        blocks.push_back(static_cast<char>(nlen >> 8));
        blocks.append(bytes.substr(0, length));
        bytes.remove_prefix(length);
    } while (!bytes.empty());
    return blocks;
}

}  // namespace

XlsxOutput::XlsxOutput(WorkbookSink& sink, const XlsxSettings& settings) : zip_(sink), settings_(settings) {
    // With less than 2 there would be no room for a row under the titles.
    settings_.rowsPerSheet = std::clamp(settings_.rowsPerSheet, 2u, kSheetRows);
}

XlsxOutput::~XlsxOutput() = default;

void XlsxOutput::startSheet() {
    endSheet();
    if (failed_) return;
    ++sheets_;
    if (!zip_.beginEntry(sheetEntryName(sheets_))) {
        failed_ = true;
        return;
    }
    // Room for the start at its longest; its content comes at the end.
    startOffset_ = zip_.position();
    startSize_ = longestSheetStart(titles_.size());
    // Blanks of the final length take up exactly the bytes that endSheet() later overwrites, so
    // the rows behind them never move.
    if (!zip_.write(storedBlocks(std::string(startSize_, ' ')))) {
        failed_ = true;
        return;
    }
    // Made only once the start is stored: until then stream_ is null, and endSheet() has nothing
    // to end.
    stream_ = std::make_unique<MatchDeflater>(zip_);
    row_ = "<sheetData>";
    widths_.assign(titles_.size(), 0);
    rowsInSheet_ = 0;
    rowsWritten_ = 0;
    previousLength_ = 0;
    placed_.clear();
    beginRow();
    for (std::size_t c = 0; c < titles_.size(); ++c) {
        // Windows-1252 has one byte per character, so the byte count is the width.
        widths_[c] = titles_[c].size();
        textCell(c, UnicodeText::fromWindows1252(titles_[c]), true);
    }
    endRow();
}

void XlsxOutput::endSheet() {
    if (!stream_) return;
    // Taking the stream out first makes a second call do nothing, also after a failure.
    std::unique_ptr<MatchDeflater> stream = std::move(stream_);
    if (failed_) return;
    row_ = "</sheetData></worksheet>";
    stream->add(row_, {});
    if (!stream->finish()) {
        failed_ = true;
        return;
    }
    // Two characters of margin are added before the limits apply: a longest text of 10 gives 12,
    // none gives 8.43, and 100 gives 60.
    std::vector<double> widths(widths_.size());
    for (std::size_t c = 0; c < widths_.size(); ++c)
        widths[c] = storedColumnWidth(std::clamp(static_cast<double>(widths_[c]) + 2.0, kNarrowest, kWidest));
    std::string start = sheetStartXml(widths, sheets_ == 1);
    start.resize(startSize_, ' ');  // blanks between elements mean nothing
    const auto startCrc = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(start.data()), start.size()));
    // The entry's checksum covers the start and then the rows, but the start is known last. The
    // two checksums are therefore made apart and joined, which needs the length of the second
    // part.
    const auto crc = static_cast<std::uint32_t>(
        crc32_combine(startCrc, stream->crc(), static_cast<z_off_t>(stream->textSize())));
    if (!zip_.overwrite(startOffset_, storedBlocks(start)) || !zip_.endEntry(crc, start.size() + stream->textSize()))
        failed_ = true;
}

void XlsxOutput::titles(const std::vector<ColumnTitle>& titles) {
    titles_.clear();
    for (const ColumnTitle& title : titles) titles_.push_back(title.text);
    if (!failed_) startSheet();
}

void XlsxOutput::beginRow() {
    const std::size_t from = row_.size();
    row_ += "<row>";
    pieces_.clear();
    endPiece(0, from, true);
    nextColumn_ = 0;
    ++rowsInSheet_;
    ++rowsWritten_;
}

// Call it right after the piece's XML is appended, as its length runs from `from` to the end of
// row_. The row number stays 0 here; endRow() records it.
void XlsxOutput::endPiece(std::size_t key, std::size_t from, bool same) {
    pieces_.push_back(
        {key, {static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(row_.size() - from), 0}, same});
}

// A cell without a reference is read as the one right after the cell before. In row 5, column 0
// followed by column 2 gives "<c" and then "<c r="C5"". The tag stays open for the caller's
// attributes.
bool XlsxOutput::beginCell(std::string& xml, std::size_t column) {
    const bool follows = column == nextColumn_;
    nextColumn_ = column + 1;
    if (follows) {
        xml += "<c";
    } else {
        xml += "<c r=\"";
        appendColumnLetters(xml, column);
        std::array<char, 16> number{};
        const auto result = std::to_chars(number.data(), number.data() + number.size(), rowsInSheet_);
        xml.append(number.data(), result.ptr);
        xml += '"';
    }
    return !follows;
}

void XlsxOutput::textCell(std::size_t column, const UnicodeText& text, bool bold) {
    const std::size_t from = row_.size();
    beginCell(row_, column);
    appendInlineText(row_, text, bold);
    endPiece(2 + column, from, false);
}

void XlsxOutput::appendInlineText(std::string& xml, const UnicodeText& text, bool bold) {
    xml += bold ? " s=\"1\" t=\"inlineStr\"><is>" : " t=\"inlineStr\"><is>";
    strovik::appendInlineText(xml, text);
    xml += "</is></c>";
}

void XlsxOutput::remake(KeptCell& kept, const SheetCell& cell) {
    kept.text.assign(cell.text);
    kept.made = true;
    kept.markup.clear();
    kept.width = cell.text.size();
    if (cell.number) {
        // Leading blanks count for the width but not for the value: "  12.5" is stored as 12.5.
        // The digits are not escaped.
        std::string_view digits = cell.text;
        while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
        kept.markup += "><v>";
        kept.markup += digits;
        kept.markup += "</v></c>";
        return;
    }
    // The markup stays empty, which tells row() to leave the cell out.
    if (cell.text.empty()) return;
    // A text is known in the shared table by the CSV's cell, and is as
    // wide as that cell, quotes included.
    std::string_view key = cell.text;
    scratch_.clear();
    appendCsvText(scratch_, cell.text);
    if (scratch_.size() != cell.text.size()) {
        key = scratch_;
        kept.width = scratch_.size();
    }
    text_.assignWindows1252(cell.text);
    std::optional<std::uint32_t> shared;
    if (kept.shares && shareable(text_)) {
        shared = strings_.find(key);
        if (!shared) {
            ++kept.newTexts;
            shared = strings_.add(key, text_);
        }
        // A column whose texts are mostly new (a time stamp) would only
        // fill the table: its texts go inline from then on.
        ++kept.changes;
        // Up to a quarter may be new: at 256 changes, 64 new texts keep the column sharing and 65
        // end it for good. Only shareable texts count, once per change and not per row.
        if (kept.changes >= kTrialChanges && kept.newTexts * 4 > kept.changes) kept.shares = false;
    }
    if (!shared) {
        appendInlineText(kept.markup, text_, false);
        return;
    }
    kept.markup += " t=\"s\"><v>";
    std::array<char, 16> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), *shared);
    kept.markup.append(digits.data(), result.ptr);
    kept.markup += "</v></c>";
}

void XlsxOutput::endRow() {
    const std::size_t from = row_.size();
    row_ += "</row>";
    endPiece(1, from, true);
    alignments_.clear();
    bool joinable = false;  // the last alignment: of pieces the same as before
    for (const Piece& piece : pieces_) {
        if (piece.key >= placed_.size()) placed_.resize(piece.key + 1);
        Placed& before = placed_[piece.key];
        const Placed& here = piece.placed;
        // A piece can be aligned only if the row directly before had it. Row 0 means never seen;
        // without that test, a sheet's first row would match it.
        if (before.row + 1 == rowsWritten_ && before.row != 0) {
            // Counted back from the piece to its place in the row before: with 100 bytes in that
            // row, a piece at 40 there and 45 here is 105 back. A cell that changes length thus
            // shifts the distance of those after it and starts a new alignment.
            const auto distance = static_cast<std::uint32_t>(previousLength_ - before.offset + here.offset);
            const bool same = piece.same && before.length == here.length;
            // Runs of cells as before are one alignment: checked at once.
            if (same && joinable && alignments_.back().distance == distance &&
                alignments_.back().offset + alignments_.back().length == here.offset) {
                alignments_.back().length += here.length;
                alignments_.back().sourceLength += here.length;
            } else {
                alignments_.push_back({here.offset, here.length, distance, before.length});
            }
            joinable = same;
        } else {
            joinable = false;
        }
        before = here;
        before.row = rowsWritten_;
    }
    previousLength_ = row_.size();
    stream_->add(row_, alignments_);
    if (stream_->failed()) failed_ = true;
}

void XlsxOutput::row(std::span<const SheetCell> cells) {
    if (failed_) return;
    // The title row counts: at 700 rows per sheet, 2000 rows fill sheets with 699, 699 and 602 of
    // them.
    if (!stream_ || rowsInSheet_ >= settings_.rowsPerSheet) startSheet();
    if (failed_) return;
    beginRow();
    for (const SheetCell& cell : cells) {
        if (cell.column >= kept_.size()) kept_.resize(cell.column + 1);
        KeptCell& kept = kept_[cell.column];
        // `repeats` skips the comparison, so it may be set only when the column's kept text is
        // still right.
        const bool remade = !cell.repeats && (!kept.made || kept.text != cell.text);
        if (remade) remake(kept, cell);
        if (kept.markup.empty()) continue;
        // Done for reused cells too, since a new sheet starts its widths from the titles while
        // kept_ lives on.
        if (cell.column < widths_.size()) widths_[cell.column] = std::max(widths_[cell.column], kept.width);
        const std::size_t from = row_.size();
        const bool referenced = beginCell(row_, cell.column);
        row_ += kept.markup;
        // A reference contains the row number, so a cell with one differs from row to row even
        // when its markup is reused.
        endPiece(2 + cell.column, from, !remade && !referenced);
    }
    endRow();
}

bool XlsxOutput::finish() {
    if (finished_) return !failed_;
    finished_ = true;
    // A workbook needs at least one sheet, even when neither titles nor rows came.
    if (sheets_ == 0 && !failed_) startSheet();
    endSheet();
    if (failed_) return false;
    std::vector<std::string> names;
    for (std::size_t s = 1; s <= sheets_; ++s) names.push_back(sheetName(s));
    // The chain stops at the first part that fails, and zip_.finish() runs only after all of them
    // are stored.
    const bool written = zip_.addEntry("[Content_Types].xml", contentTypesXml(sheets_), kFixedPartLevel) &&
                         zip_.addEntry("_rels/.rels", packageRelationshipsXml(), kFixedPartLevel) &&
                         zip_.addEntry("xl/workbook.xml", workbookXml(names), kFixedPartLevel) &&
                         zip_.addEntry("xl/_rels/workbook.xml.rels", workbookRelationshipsXml(sheets_),
                                       kFixedPartLevel) &&
                         zip_.addEntry("xl/styles.xml", stylesXml(), kFixedPartLevel) &&
                         zip_.addEntry("xl/sharedStrings.xml", strings_.partXml(), kFixedPartLevel) && zip_.finish();
    if (!written) failed_ = true;
    return !failed_;
}

}  // namespace strovik
