#include "core/ride/log_row_source.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/csv/row_cells.hpp"
#include "core/log/log_session.hpp"
#include "core/log/log_state.hpp"
#include "core/ride/column_records.hpp"

namespace strovik::ride {

namespace {

// A quoted cell as a CSV reader reads it: without its quotes, each doubled
// quote as one.
std::string unquote(std::string_view text) {
    std::string plain;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        plain.push_back(text[i]);
        if (text[i] == '"') ++i;
    }
    return plain;
}

// Each row's cells as the consumers ask for them, by column index: a cell
// is made when first asked for in a row, and only the parts of the row
// holding asked-for cells are formatted.
class CellsOfRows final : public strovik::RowConsumer, public ride::RowCells {
public:
    CellsOfRows(std::span<ride::RowConsumer* const> consumers, std::uint8_t moduleColumns)
        : consumers_(consumers), cells_(moduleColumns) {}

    void row(const RowSnapshot& row) override {
        // The copy keeps the row askable once the rows ended: the state's
        // snapshot entry it refers to still holds the last row then.
        last_.emplace(row);
        cells_.start(*last_);
        ++rows_;
        for (ride::RowConsumer* c : consumers_) c->row(*this);
    }
    void lastRow() {
        if (!last_) return;
        for (ride::RowConsumer* c : consumers_) c->lastRow(*this);
    }
    RecordsHeld recordsHeld() const override { return last_ ? last_->entry.recordsHeld : 0; }
    RecordsHeld recordsChanged() const override {
        return last_ ? last_->entry.recordsChanged : static_cast<RecordsHeld>(~0U);
    }
    std::string_view cell(std::size_t column) const override {
        const std::string_view text = cells_.cell(column);
        if (text.empty() || text.front() != '"') return text;
        // Few cells are quoted (a VIN, a fault description): each keeps its
        // plain text for the row it was asked in.
        for (Unquoted& u : unquoted_)
            if (u.column == column) {
                // Rows mostly repeat such a cell.
                if (u.row != rows_ && u.quoted != text) {
                    u.quoted.assign(text);
                    u.text = unquote(text);
                }
                u.row = rows_;
                return u.text;
            }
        unquoted_.push_back({column, rows_, std::string(text), unquote(text)});
        return unquoted_.back().text;
    }

private:
    struct Unquoted {
        std::size_t column;
        std::uint64_t row;
        std::string quoted;
        std::string text;
    };

    std::span<ride::RowConsumer* const> consumers_;
    std::optional<RowSnapshot> last_;
    mutable strovik::RowCells cells_;
    std::uint64_t rows_ = 0;
    // A deque: a new entry leaves the texts given before it in place.
    mutable std::deque<Unquoted> unquoted_;
};

// The log file as a stream that counts what it gave and ends early when
// asked to stop.
class WatchedFile final : public std::streambuf {
public:
    WatchedFile(const std::filesystem::path& path, const ReadControl& control) : control_(control) {
        file_.open(path, std::ios::binary);
        std::error_code error;
        total_ = std::filesystem::file_size(path, error);
        if (error) total_ = 0;
    }
    bool isOpen() const { return file_.is_open(); }
    bool stopped() const { return stopped_; }

protected:
    int_type underflow() override {
        if (control_.stop != nullptr && control_.stop->load(std::memory_order_relaxed)) {
            stopped_ = true;
            return traits_type::eof();
        }
        file_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        const std::streamsize got = file_.gcount();
        if (got <= 0) return traits_type::eof();
        done_ += static_cast<std::uint64_t>(got);
        if (control_.progress) control_.progress(done_, total_);
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    const ReadControl& control_;
    std::ifstream file_;
    std::array<char, 1 << 16> buffer_{};
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
    bool stopped_ = false;
};

}  // namespace

std::vector<ColumnInfo> csvColumns(int model, std::uint8_t moduleColumns) {
    std::vector<ColumnInfo> columns;
    for (const ColumnTitle& title : columnTitles(model, moduleColumns))
        columns.push_back({title.text, title.kind == strovik::CellKind::Number ? CellKind::Number : CellKind::Text,
                           columnRecords(title.group, title.text)});
    return columns;
}

LogEnd readLogRows(const LogToRead& log, std::span<RowConsumer* const> consumers, const ReadControl& control) {
    const std::vector<ColumnInfo> columns = csvColumns(log.model, log.moduleColumns);
    // Every consumer hears the header; the cells it reads are made as it
    // asks for them.
    for (RowConsumer* c : consumers) (void)c->begin(columns);

    auto finish = [&](LogEnd how) {
        for (RowConsumer* c : consumers) c->end(how);
        return how;
    };
    std::error_code typeError;
    if (!std::filesystem::is_regular_file(log.path, typeError)) return finish(LogEnd::Unreadable);
    WatchedFile file(log.path, control);
    if (!file.isOpen()) return finish(LogEnd::Unreadable);
    std::istream in(&file);

    CellsOfRows rows(consumers, log.moduleColumns);
    auto state = std::make_unique<LogState>();
    state->logSelectedBike = log.model;
    const LogStatus status = strovik::readLogRows(*state, in, {}, rows);
    if (file.stopped()) return finish(LogEnd::Stopped);
    rows.lastRow();
    if (status == LogOutcome::CannotOpen) return finish(LogEnd::Unreadable);
    if (status == LogOutcome::Damaged) return finish(LogEnd::Damaged);
    return finish(LogEnd::Complete);
}

}  // namespace strovik::ride
