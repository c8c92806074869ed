#include "core/ride/log_row_source.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv/row_cells.hpp"
#include "core/log/log_session.hpp"
#include "core/log/log_state.hpp"
#include "core/platform/regular_file_reader.hpp"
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

// The log as a stream that counts what it gave and ends early when asked
// to stop. An error of the source passes through to the stream reading it,
// which takes it for damage, never for the log's end.
class WatchedSource final : public std::streambuf {
public:
    WatchedSource(std::streambuf& source, std::uint64_t total, const ReadControl& control)
        : source_(source), control_(control), total_(total) {}
    bool stopped() const { return stopped_; }

protected:
    int_type underflow() override {
        if (control_.token != nullptr && control_.token->stopped()) {
            stopped_ = true;
            return traits_type::eof();
        }
        const std::streamsize got = source_.sgetn(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        if (got <= 0) return traits_type::eof();
        done_ += static_cast<std::uint64_t>(got);
        if (control_.progress) control_.progress(done_, total_);
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    std::streambuf& source_;
    const ReadControl& control_;
    std::array<char, 1 << 16> buffer_{};
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
    bool stopped_ = false;
};

// Every consumer hears the header, then the rows, then how the log ended;
// no source: the log could not be opened.
LogEnd readFrom(const LogToRead& log, std::streambuf* source, std::uint64_t size,
                std::span<RowConsumer* const> consumers, const ReadControl& control) {
    const std::vector<ColumnInfo> columns = csvColumns(log.model, log.moduleColumns);
    // The cells a consumer reads are made as it asks for them.
    for (RowConsumer* c : consumers) (void)c->begin(columns);
    auto finish = [&](LogEnd how) {
        for (RowConsumer* c : consumers) c->end(how);
        return how;
    };
    if (source == nullptr) return finish(LogEnd::Unreadable);
    WatchedSource file(*source, size, control);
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

}  // namespace

std::vector<ColumnInfo> csvColumns(int model, std::uint8_t moduleColumns) {
    std::vector<ColumnInfo> columns;
    for (const ColumnTitle& title : columnTitles(model, moduleColumns))
        columns.push_back({title.text, title.kind == strovik::CellKind::Number ? CellKind::Number : CellKind::Text,
                           columnRecords(title.group, title.text)});
    return columns;
}

LogEnd readLogRows(const LogToRead& log, std::streambuf& source, std::uint64_t size,
                   std::span<RowConsumer* const> consumers, const ReadControl& control) {
    return readFrom(log, &source, size, consumers, control);
}

LogEnd readLogRows(const LogToRead& log, std::span<RowConsumer* const> consumers, const ReadControl& control) {
    // Opened as the conversion opens a log: a name that stands for anything
    // but a plain file (a pipe put there since the scan) is refused at once.
    platform::RegularFileReader file;
    const bool open = file.open(log.path);
    return readFrom(log, open ? &file : nullptr, file.size(), consumers, control);
}

}  // namespace strovik::ride
