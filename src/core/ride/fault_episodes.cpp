#include "core/ride/fault_episodes.hpp"

#include <algorithm>

#include "core/ride/cell_values.hpp"

namespace strovik::ride {

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kEntrySeparator = " | ";
}  // namespace

std::vector<std::string_view> faultEntries(std::string_view cell) {
    std::vector<std::string_view> entries;
    if (cell.empty()) return entries;
    for (;;) {
        const std::size_t bar = cell.find(kEntrySeparator);
        entries.push_back(cell.substr(0, bar));
        if (bar == std::string_view::npos) break;
        cell.remove_prefix(bar + kEntrySeparator.size());
    }
    return entries;
}

std::vector<std::size_t> FaultEpisodeBuilder::begin(std::span<const ColumnInfo> columns) {
    timestampColumn_ = findColumn(columns, "Timestamp");
    descriptionColumn_ = findColumn(columns, "Fault Description");
    hasColumns_ = timestampColumn_ != kNone && descriptionColumn_ != kNone;
    if (!hasColumns_) return {};
    return {timestampColumn_, descriptionColumn_};
}

std::size_t FaultEpisodeBuilder::faultIndex(std::string_view entry) {
    const auto found = std::find(list_.faults.begin(), list_.faults.end(), entry);
    if (found != list_.faults.end()) return static_cast<std::size_t>(found - list_.faults.begin());
    list_.faults.emplace_back(entry);
    open_.push_back(kNone);
    latest_.push_back(kNone);
    return list_.faults.size() - 1;
}

void FaultEpisodeBuilder::row(const RowCells& cells) {
    if (!hasColumns_) return;
    const std::uint64_t row = row_++;
    const std::string_view description = cells.cell(descriptionColumn_);
    if (row == 0 || description != lastDescription_) {
        lastDescription_.assign(description);
        lastFaults_.clear();
        for (std::string_view entry : faultEntries(description)) {
            const std::size_t f = faultIndex(entry);
            // An entry listed twice in one cell is still one fault.
            if (std::find(lastFaults_.begin(), lastFaults_.end(), f) == lastFaults_.end()) lastFaults_.push_back(f);
        }
    }
    if (maxEpisodes_ == kFaultsOnly) return;
    const std::string_view timestamp = cells.cell(timestampColumn_);
    // A row without a fault record (none yet, or cleared) shows only the
    // drive controller's entries: it ends no episode of the others.
    const bool faultRecord = (cells.recordsHeld() & held::kFault) != 0;
    for (std::size_t f = 0; f < open_.size(); ++f) {
        const bool shown = std::find(lastFaults_.begin(), lastFaults_.end(), f) != lastFaults_.end();
        if (shown) {
            if (open_[f] == kNone) {
                open(f, row, timestamp);
            } else {
                FaultEpisode& e = list_.episodes[open_[f]];
                e.lastRow = row;
                if (e.lastTimestamp != timestamp) e.lastTimestamp.assign(timestamp);
            }
        } else if (faultRecord) {
            open_[f] = kNone;
        }
    }
}

bool FaultEpisodeBuilder::closeEnough(const FaultEpisode& earlier, std::string_view timestamp) const {
    if (list_.mergedWithin == 0) return false;
    const auto last = timestampSeconds(earlier.lastTimestamp);
    const auto now = timestampSeconds(timestamp);
    return last && now && *now - *last <= list_.mergedWithin;
}

void FaultEpisodeBuilder::open(std::size_t f, std::uint64_t row, std::string_view timestamp) {
    if (latest_[f] != kNone && closeEnough(list_.episodes[latest_[f]], timestamp)) {
        FaultEpisode& e = list_.episodes[latest_[f]];
        e.lastRow = row;
        e.lastTimestamp.assign(timestamp);
        open_[f] = latest_[f];
        return;
    }
    list_.episodes.push_back({f, row, row, std::string(timestamp), std::string(timestamp)});
    open_[f] = latest_[f] = list_.episodes.size() - 1;
    if (list_.episodes.size() > maxEpisodes_) mergeCloseEpisodes();
}

void FaultEpisodeBuilder::mergeCloseEpisodes() {
    while (list_.episodes.size() > maxEpisodes_ / 2) {
        list_.mergedWithin = list_.mergedWithin == 0 ? 1 : list_.mergedWithin * 2;
        std::vector<FaultEpisode> kept;
        std::vector<std::size_t> last(list_.faults.size(), kNone);
        std::vector<std::size_t> remap(list_.episodes.size(), kNone);
        for (std::size_t i = 0; i < list_.episodes.size(); ++i) {
            const FaultEpisode& e = list_.episodes[i];
            if (last[e.fault] != kNone && closeEnough(kept[last[e.fault]], e.firstTimestamp)) {
                FaultEpisode& into = kept[last[e.fault]];
                into.lastRow = e.lastRow;
                into.lastTimestamp = e.lastTimestamp;
            } else {
                kept.push_back(e);
                last[e.fault] = kept.size() - 1;
            }
            remap[i] = last[e.fault];
        }
        for (std::size_t f = 0; f < open_.size(); ++f) {
            if (open_[f] != kNone) open_[f] = remap[open_[f]];
            if (latest_[f] != kNone) latest_[f] = remap[latest_[f]];
        }
        list_.episodes = std::move(kept);
        if (list_.mergedWithin > (std::int64_t{1} << 40)) break;  // time stamps that cannot be read never merge
    }
}

void FaultEpisodeBuilder::end(LogEnd) {}

}  // namespace strovik::ride
