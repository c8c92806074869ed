#pragma once
// An .xlsx workbook, written with libxlsxwriter in its constant-memory mode
// (each row goes to a scratch file in the output folder as it comes, so
// memory stays the same for any log length). One sheet per output; a sheet
// holds at most kSheetRows rows, title row included, and the rows beyond go
// on in sheets "Rows (part 2)", "Rows (part 3)", ... under the titles again.
// Number cells are numbers holding the value the CSV prints, "nan" and the
// like stay text; text cells are strings as the CSV holds them, unquoted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/sheet/sheet_output.hpp"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace strovik {

class XlsxOutput final : public SheetOutput {
public:
    // The workbook is written to `path` when finished; scratch files go to
    // `scratchFolder`. `rowsPerSheet` below kSheetRows is for tests.
    XlsxOutput(const std::filesystem::path& path, const std::filesystem::path& scratchFolder,
               std::uint32_t rowsPerSheet = kSheetRows);
    ~XlsxOutput() override;
    XlsxOutput(const XlsxOutput&) = delete;
    XlsxOutput& operator=(const XlsxOutput&) = delete;

    void titles(const std::vector<ColumnTitle>& titles) override;
    void row(std::span<const Cell> cells) override;
    [[nodiscard]] bool finish() override;
    bool healthy() const override { return !failed_; }

    // Sheets written so far (1 + the parts beyond the first).
    std::size_t sheets() const override { return sheets_; }

private:
    void startSheet();
    void setWidths();

    std::string path_;
    std::string scratch_;
    std::uint32_t rowsPerSheet_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    std::vector<ColumnTitle> titles_;
    std::vector<std::size_t> widths_;  // of the current sheet's columns, in characters
    std::uint32_t nextRow_ = 0;
    std::size_t sheets_ = 0;
    bool failed_ = false;
    std::string text_;
};

}  // namespace strovik
