#include "core/ride/log_row_source.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/csv/row_cells.hpp"
#include "core/log/log_session.hpp"
#include "core/log/log_state.hpp"

namespace strovik::ride {

namespace {

// A quoted cell as a CSV reader reads it: without its quotes, each doubled
// quote as one.
std::string unquoted(std::string_view text) {
    std::string plain;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        plain.push_back(text[i]);
        if (text[i] == '"') ++i;
    }
    return plain;
}

// The cells of each row that the consumers read, handed to them by column
// index.
class CellsOfRows final : public strovik::RowConsumer, public ride::RowCells {
public:
    CellsOfRows(std::span<ride::RowConsumer* const> consumers, std::uint8_t moduleColumns, ColumnGroups groups,
                std::vector<std::size_t> wanted, std::size_t columnCount)
        : consumers_(consumers), cells_(moduleColumns, groups), texts_(columnCount) {
        for (std::size_t column : wanted) wanted_.push_back({column, 0});
        quoted_.reserve(wanted_.size());
    }

    void row(const RowSnapshot& row) override {
        const std::span<const Cell> cells = cells_.format(row);
        quoted_.clear();
        for (Wanted& w : wanted_) {
            // A column's place among the row's cells stays while the layout
            // does: looked for again only when it moved.
            if (w.index >= cells.size() || cells[w.index].column != w.column) w.index = place(cells, w.column);
            const std::string_view text = w.index < cells.size() ? cells[w.index].text : std::string_view{};
            if (!text.empty() && text.front() == '"') {
                quoted_.push_back(unquoted(text));  // never beyond its reserve: the views stay
                texts_[w.column] = quoted_.back();
            } else {
                texts_[w.column] = text;
            }
        }
        for (ride::RowConsumer* c : consumers_) c->row(*this);
    }
    std::string_view cell(std::size_t column) const override {
        return column < texts_.size() ? texts_[column] : std::string_view{};
    }

private:
    struct Wanted {
        std::size_t column;
        std::size_t index;  // of its cell in the row's cells
    };

    // Index of the column's cell, or past the end when the row has none.
    static std::size_t place(std::span<const Cell> cells, std::size_t column) {
        const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                         [](const Cell& cell, std::size_t c) { return cell.column < c; });
        return at != cells.end() && at->column == column ? static_cast<std::size_t>(at - cells.begin()) : cells.size();
    }

    std::span<ride::RowConsumer* const> consumers_;
    strovik::RowCells cells_;
    std::vector<Wanted> wanted_;
    std::vector<std::string_view> texts_;
    std::vector<std::string> quoted_;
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
        columns.push_back({title.text, title.kind == strovik::CellKind::Number ? CellKind::Number : CellKind::Text});
    return columns;
}

LogEnd readLogRows(const LogToRead& log, std::span<RowConsumer* const> consumers, const ReadControl& control) {
    const std::vector<ColumnTitle> titles = columnTitles(log.model, log.moduleColumns);
    std::vector<ColumnInfo> columns;
    for (const ColumnTitle& title : titles)
        columns.push_back({title.text, title.kind == strovik::CellKind::Number ? CellKind::Number : CellKind::Text});
    // Only the groups of the columns some consumer reads are formatted.
    std::array<bool, 8> wantedGroups{};
    std::vector<std::size_t> wanted;
    for (RowConsumer* c : consumers)
        for (std::size_t column : c->begin(columns))
            if (column < titles.size()) {
                wantedGroups[static_cast<std::size_t>(titles[column].group)] = true;
                wanted.push_back(column);
            }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    auto pick = [&](ColumnGroup g) { return wantedGroups[static_cast<std::size_t>(g)] ? g : ColumnGroup::Timestamp; };
    const ColumnGroups groups{pick(ColumnGroup::Vin),         pick(ColumnGroup::Timestamp),
                              pick(ColumnGroup::Fault),       pick(ColumnGroup::DriveController),
                              pick(ColumnGroup::BatteryPack), pick(ColumnGroup::BatteryModules),
                              pick(ColumnGroup::Charger),     pick(ColumnGroup::ModuleMonitors)};

    auto finish = [&](LogEnd how) {
        for (RowConsumer* c : consumers) c->end(how);
        return how;
    };
    std::error_code typeError;
    if (!std::filesystem::is_regular_file(log.path, typeError)) return finish(LogEnd::Unreadable);
    WatchedFile file(log.path, control);
    if (!file.isOpen()) return finish(LogEnd::Unreadable);
    std::istream in(&file);

    CellsOfRows rows(consumers, log.moduleColumns, groups, std::move(wanted), columns.size());
    auto state = std::make_unique<LogState>();
    state->logSelectedBike = log.model;
    const LogStatus status = strovik::readLogRows(*state, in, {}, rows);
    if (file.stopped()) return finish(LogEnd::Stopped);
    if (status == LogOutcome::CannotOpen) return finish(LogEnd::Unreadable);
    if (status == LogOutcome::Damaged) return finish(LogEnd::Damaged);
    return finish(LogEnd::Complete);
}

}  // namespace strovik::ride
