#include "core/sheet/xlsx_output.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace strovik {

namespace {

// A number cell's value: its text read as the nearest double, blanks of
// the padding skipped. Nothing for "nan", "inf" and the like, which a
// sheet cannot hold as numbers.
bool numberValue(std::string_view text, double& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

XlsxOutput::XlsxOutput(const std::filesystem::path& path, const std::filesystem::path& scratchFolder,
                       std::uint32_t rowsPerSheet)
    : path_(path.string()), scratch_(scratchFolder.string()), rowsPerSheet_(std::clamp(rowsPerSheet, 2u, kSheetRows)) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch_.data();
    options.use_zip64 = LXW_TRUE;
    workbook_ = workbook_new_opt(path_.c_str(), &options);
    if (workbook_ == nullptr) {
        failed_ = true;
        return;
    }
    bold_ = workbook_add_format(workbook_);
    format_set_bold(bold_);
}

XlsxOutput::~XlsxOutput() {
    // A workbook not finished is dropped without writing it out.
    if (workbook_ != nullptr) lxw_workbook_free(workbook_);
}

void XlsxOutput::setWidths() {
    if (sheet_ == nullptr) return;
    // Wide enough for the title and the longest cell text, within reason;
    // 8.43 is a sheet's own default. The workbook takes the widths when it
    // is closed, so the rows written before count too.
    for (std::size_t c = 0; c < widths_.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        const double width = std::clamp(static_cast<double>(widths_[c]) + 2.0, 8.43, 60.0);
        worksheet_set_column(sheet_, column, column, width, nullptr);
    }
}

void XlsxOutput::startSheet() {
    setWidths();
    ++sheets_;
    nextRow_ = 0;
    sheet_ = workbook_add_worksheet(workbook_, sheetName(sheets_).c_str());
    if (sheet_ == nullptr) {
        failed_ = true;
        return;
    }
    worksheet_freeze_panes(sheet_, 1, 0);
    widths_.assign(titles_.size(), 0);
    for (std::size_t c = 0; c < titles_.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        widths_[c] = titles_[c].text.size();
        if (worksheet_write_string(sheet_, 0, column, titles_[c].text.c_str(), bold_) != LXW_NO_ERROR) failed_ = true;
    }
    nextRow_ = 1;
}

void XlsxOutput::titles(const std::vector<ColumnTitle>& titles) {
    titles_ = titles;
    if (!failed_) startSheet();
}

void XlsxOutput::row(std::span<const Cell> cells) {
    if (failed_) return;
    if (nextRow_ >= rowsPerSheet_) startSheet();
    if (failed_) return;
    const lxw_row_t at = nextRow_++;
    std::string scratch;
    for (const Cell& cell : cells) {
        const auto column = static_cast<lxw_col_t>(cell.column);
        lxw_error error = LXW_NO_ERROR;
        double value = 0.0;
        if (cell.column < widths_.size()) widths_[cell.column] = std::max(widths_[cell.column], cell.text.size());
        if (cell.kind == CellKind::Number && numberValue(cell.text, value)) {
            error = worksheet_write_number(sheet_, at, column, value, nullptr);
        } else if (!cell.text.empty()) {
            text_.assign(unquotedText(cell.text, scratch));
            error = worksheet_write_string(sheet_, at, column, text_.c_str(), nullptr);
        }
        if (error != LXW_NO_ERROR) failed_ = true;
    }
}

bool XlsxOutput::finish() {
    if (workbook_ == nullptr) return false;
    if (sheets_ == 0 && !failed_) startSheet();
    setWidths();
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;
    if (failed_) {
        lxw_workbook_free(workbook);
        return false;
    }
    // Writes the whole file; frees the workbook whatever happens.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

}  // namespace strovik
