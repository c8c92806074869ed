/*
 * Folds the rows of a log into its distinct faults and the stretches of rows that show them. Each
 * row's entries are turned into fault indices, faults no longer shown are closed, and those shown
 * either extend their open episode or open one. The list of faults, open_ and latest_ share one
 * index, and the last two point into the list of episodes, so whatever reorders the episodes must
 * renumber both. When the episodes outgrow the limit, near stretches of a fault are merged, and
 * the gap then in force also holds for later rows.
 */
#include "core/ride/fault_episodes.hpp"

#include <algorithm>

namespace strovik::ride {

namespace {
// Marks a fault without an open or latest episode.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}  // namespace

void FaultEpisodeBuilder::begin(std::span<const columns::Column>) {}

// The two parallel vectors grow with the list of faults, so a returned index is valid in all
// three.
std::size_t FaultEpisodeBuilder::faultIndex(const FaultName& entry) {
    const auto found = std::find(list_.faults.begin(), list_.faults.end(), entry);
    if (found != list_.faults.end()) return static_cast<std::size_t>(found - list_.faults.begin());
    list_.faults.push_back(entry);
    open_.push_back(kNone);
    latest_.push_back(kNone);
    return list_.faults.size() - 1;
}

void FaultEpisodeBuilder::row(const RideRow& rideRow) {
    const std::uint64_t row = row_++;
    const std::span<const FaultEntry* const> entries = rideRow.faults();
    // Compares the entry pointers, not the names, so an unchanged row costs no name lookups.
    if (row == 0 || !std::equal(entries.begin(), entries.end(), lastEntries_.begin(), lastEntries_.end())) {
        lastEntries_.assign(entries.begin(), entries.end());
        lastFaults_.clear();
        for (const FaultEntry* entry : entries) {
            const std::size_t f = faultIndex(FaultName::of(*entry));
            // Two entries of one name are still one fault.
            if (std::find(lastFaults_.begin(), lastFaults_.end(), f) == lastFaults_.end()) lastFaults_.push_back(f);
        }
        // Indices are given out on first meeting, so sorting by index gives the order in which the
        // faults were first met.
        shownInOrder_ = lastFaults_;
        std::sort(shownInOrder_.begin(), shownInOrder_.end());
    }
    // Comes after the lookup above, so the distinct faults are still collected when no episodes
    // are wanted.
    if (maxEpisodes_ == kFaultsOnly) return;
    const std::string_view timestamp = rideRow.timestamp();
    const std::optional<std::int64_t> seconds = rideRow.seconds();
    // A row without a fault record (none yet, or cleared) shows only the
    // drive controller's entries: it ends no episode of the others.
    if ((rideRow.recordsHeld() & held::kFault) != 0)
        std::erase_if(openFaults_, [&](std::size_t f) {
            if (std::find(lastFaults_.begin(), lastFaults_.end(), f) != lastFaults_.end()) return false;
            open_[f] = kNone;
            return true;
        });
    // Only the faults shown are looked at, not every fault met so far;
    // those that open here do so in the order they were first met.
    for (const std::size_t f : shownInOrder_) {
        if (open_[f] == kNone) {
            open(f, row, timestamp, seconds);
            openFaults_.push_back(f);
        } else {
            // Fetched anew for each fault, because an open() earlier in this loop may have merged
            // and replaced the list.
            FaultEpisode& e = list_.episodes[open_[f]];
            e.lastRow = row;
            // Rows that share a time stamp skip the string copy.
            if (e.lastTimestamp != timestamp) {
                e.lastTimestamp.assign(timestamp);
                e.lastSeconds = seconds;
            }
        }
    }
}

bool FaultEpisodeBuilder::closeEnough(const FaultEpisode& earlier, std::optional<std::int64_t> now) const {
    if (list_.mergedWithin == 0) return false;
    const std::optional<std::int64_t> last = earlier.lastSeconds;
    // Without both times nothing counts as close. A clock that stepped back gives a negative gap,
    // which does.
    return last && now && *now - *last <= list_.mergedWithin;
}

void FaultEpisodeBuilder::open(std::size_t f, std::uint64_t row, std::string_view timestamp,
                               std::optional<std::int64_t> seconds) {
    // Once merging has begun, a new stretch near the fault's latest episode continues it, as a
    // merge would have joined them.
    if (latest_[f] != kNone && closeEnough(list_.episodes[latest_[f]], seconds)) {
        FaultEpisode& e = list_.episodes[latest_[f]];
        e.lastRow = row;
        e.lastTimestamp.assign(timestamp);
        e.lastSeconds = seconds;
        open_[f] = latest_[f];
        return;
    }
    list_.episodes.push_back({f, row, row, std::string(timestamp), std::string(timestamp), seconds, seconds});
    // Set before the merge below, which renumbers the episodes through these two vectors.
    open_[f] = latest_[f] = list_.episodes.size() - 1;
    if (list_.episodes.size() > maxEpisodes_) mergeCloseEpisodes();
}

void FaultEpisodeBuilder::mergeCloseEpisodes() {
    // Goes down to half the limit, so that the next merge is a long way off: with 4096, it starts
    // at 4097 episodes and stops at 2048 or fewer.
    while (list_.episodes.size() > maxEpisodes_ / 2) {
        // The gap allowed runs 1, 2, 4 seconds and so on, and is never lowered again.
        list_.mergedWithin = list_.mergedWithin == 0 ? 1 : list_.mergedWithin * 2;
        std::vector<FaultEpisode> kept;
        // For each fault, the index in kept of its last episode, the one candidate to merge into.
        std::vector<std::size_t> last(list_.faults.size(), kNone);
        std::vector<std::size_t> remap(list_.episodes.size(), kNone);
        for (std::size_t i = 0; i < list_.episodes.size(); ++i) {
            const FaultEpisode& e = list_.episodes[i];
            if (last[e.fault] != kNone && closeEnough(kept[last[e.fault]], e.firstSeconds)) {
                FaultEpisode& into = kept[last[e.fault]];
                into.lastRow = e.lastRow;
                into.lastTimestamp = e.lastTimestamp;
                into.lastSeconds = e.lastSeconds;
            } else {
                kept.push_back(e);
                last[e.fault] = kept.size() - 1;
            }
            // Whether merged or kept, the old episode now lives at this index.
            remap[i] = last[e.fault];
        }
        // Carries the indices over to the shortened list. openFaults_ holds fault indices and
        // needs no change.
        for (std::size_t f = 0; f < open_.size(); ++f) {
            if (open_[f] != kNone) open_[f] = remap[open_[f]];
            if (latest_[f] != kNone) latest_[f] = remap[latest_[f]];
        }
        list_.episodes = std::move(kept);
        if (list_.mergedWithin > (std::int64_t{1} << 40)) break;  // time stamps that cannot be read never merge
    }
}

// Nothing to close: an episode's last row and time are brought up to date by each row that shows
// its fault.
void FaultEpisodeBuilder::end(LogOutcome) {}

}  // namespace strovik::ride
