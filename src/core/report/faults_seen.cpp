/*
 * Collects the distinct faults of one log in three steps: begin empties the state, row gathers
 * table entries by their address, and end turns them into texts, dropping repeats.
 */
#include "core/report/faults_seen.hpp"

#include <algorithm>

namespace strovik::report {

void FaultsSeen::begin(std::span<const columns::Column>) {
    seen_.clear();
    last_.clear();
    texts_.clear();
}

void FaultsSeen::row(const ride::RideRow& row) {
    const std::span<const FaultEntry* const> entries = row.faults();
    // A row with the same entries in the same order as the one before stops here, sparing the
    // search through seen_.
    if (std::equal(entries.begin(), entries.end(), last_.begin(), last_.end())) return;
    last_.assign(entries.begin(), entries.end());
    for (const FaultEntry* entry : entries)
        if (std::find(seen_.begin(), seen_.end(), entry) == seen_.end()) seen_.push_back(entry);
}

void FaultsSeen::end(LogOutcome) {
    for (const FaultEntry* entry : seen_) {
        std::string text = ride::FaultName::of(*entry).text();
        if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) texts_.push_back(std::move(text));
    }
}

}  // namespace strovik::report
