#pragma once
// The fault episodes of a log: for every fault-table entry that its rows
// show (as "Fault Description" lists them), each stretch of rows that show
// it, with the stretch's first and last time stamp. A stretch ends at a row
// whose fault record does not show the entry: rows without a fault record
// (before the first, or after the log cleared it) go on with it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ride/ride_rows.hpp"

namespace strovik::ride {

struct FaultEpisode {
    std::size_t fault = 0;       // index into FaultEpisodes::faults
    std::uint64_t firstRow = 0;  // 0 = the first row of the log
    std::uint64_t lastRow = 0;
    std::string firstTimestamp;
    std::string lastTimestamp;
    // The two in seconds (columns::timestampSeconds), when they can be read.
    std::optional<std::int64_t> firstSeconds;
    std::optional<std::int64_t> lastSeconds;
};

struct FaultEpisodeList {
    // The distinct entries (two of one name are one fault), in the order
    // they first appear.
    std::vector<FaultName> faults;
    // In the order they begin (episodes of several faults may overlap).
    std::vector<FaultEpisode> episodes;
    // 0: every stretch is its own episode. Else the log had more episodes
    // than the list keeps, and a fault's stretches at most this many
    // seconds apart are one episode.
    std::int64_t mergedWithin = 0;
};

class FaultEpisodeBuilder final : public RideConsumer {
public:
    // Episodes kept at most: beyond it, stretches of one fault close in
    // time are merged (the gap allowed doubling each time), so memory
    // stays bounded however long the log.
    static constexpr std::size_t kDefaultMaxEpisodes = 4096;
    // No episodes at all: only the distinct faults, as a summary lists them.
    static constexpr std::size_t kFaultsOnly = 0;
    explicit FaultEpisodeBuilder(std::size_t maxEpisodes = kDefaultMaxEpisodes) : maxEpisodes_(maxEpisodes) {}

    void begin(std::span<const columns::Column> columns) override;
    // The fault record; the drive controller's fault code comes with every row.
    RecordsHeld recordsRead() const override { return held::kFault; }
    bool readsTotals() const override { return false; }
    void row(const RideRow& row) override;
    void end(LogOutcome how) override;

    const FaultEpisodeList& result() const { return list_; }

private:
    std::size_t faultIndex(const FaultName& entry);
    void open(std::size_t fault, std::uint64_t row, std::string_view timestamp, std::optional<std::int64_t> seconds);
    bool closeEnough(const FaultEpisode& earlier, std::optional<std::int64_t> seconds) const;
    void mergeCloseEpisodes();

    std::size_t maxEpisodes_;
    std::uint64_t row_ = 0;
    FaultEpisodeList list_;
    // Per fault: the episode that is open (shown by the last row), or npos;
    // and its latest episode, or npos.
    std::vector<std::size_t> open_;
    std::vector<std::size_t> latest_;
    // Rows repeat their entries: unchanged, nothing to look up.
    std::vector<const FaultEntry*> lastEntries_;
    std::vector<std::size_t> lastFaults_;
    // The same faults by index, and the faults whose episode is open.
    std::vector<std::size_t> shownInOrder_;
    std::vector<std::size_t> openFaults_;
};

}  // namespace strovik::ride
