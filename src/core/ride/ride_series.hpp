#pragma once
// Drawable series of numeric columns over clock time, from the rows
// where the log held the column's record (no point from a zero that stands
// for a record not yet come or cleared), in memory that
// does not grow with the log: the rows fall into at most a fixed number of
// time buckets, each keeping the true minimum and maximum of its rows (the
// buckets widen, two merged into one, whenever the log outgrows them). A
// stretch small enough also keeps its exact rows. Reading only a window of
// time gives the finer picture of a zoomed view.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ride/ride_rows.hpp"

namespace strovik::ride {

struct Bucket {
    double firstTime = 0.0;  // seconds on the log's clock (see rowTime)
    double lastTime = 0.0;
    double min = 0.0;
    double max = 0.0;
    std::uint32_t rows = 0;  // rows with a value in this bucket
    bool afterGap = false;   // rows without a value came right before it: no line from the bucket before
};

struct SeriesPoint {
    double time = 0.0;
    double value = 0.0;
    bool afterGap = false;  // rows without a value came right before it: no line from the point before
};

struct Series {
    std::string title;
    bool found = false;  // the log's CSV has this column, and it holds numbers
    int decimals = 0;    // as the CSV prints the first value
    // In time order; empty buckets are left out.
    std::vector<Bucket> buckets;
    // Every row's value, when the stretch read held few enough rows.
    std::optional<std::vector<SeriesPoint>> exact;
};

struct SeriesOptions {
    SeriesOptions() = default;
    explicit SeriesOptions(std::vector<std::string> columnTitles) : titles(std::move(columnTitles)) {}

    std::vector<std::string> titles;
    // Rows before `from` or after `to` (log clock seconds) are left out.
    std::optional<double> from;
    std::optional<double> to;
    std::size_t maxBuckets = 2048;
    std::size_t exactRows = 8192;  // rows kept exactly at most (per series)
};

// Time of a row on the log's clock: its time stamp in seconds (since
// 2000-01-01), the rows of one second spread evenly over it. A row whose
// time stamp cannot be read, or goes back, keeps the time of the row before.
class RowClock {
public:
    // Feed each row's time stamp in seconds in turn (nothing: it cannot be
    // read); returns that row's second (not yet spread: see spreadSeconds).
    double next(std::optional<std::int64_t> seconds);

private:
    double last_ = 0.0;
    bool started_ = false;
};

// Spreads equal times of consecutive points evenly over their second.
void spreadSeconds(std::vector<SeriesPoint>& points);

class SeriesBuilder final : public RideConsumer {
public:
    explicit SeriesBuilder(SeriesOptions options);

    void begin(std::span<const columns::Column> columns) override;
    RecordsHeld recordsRead() const override { return recordsRead_; }
    bool readsTotals() const override { return readsTotals_; }
    void row(const RideRow& row) override;
    void end(LogOutcome how) override;

    // Complete once the rows ended (end).
    const std::vector<Series>& result() const { return series_; }
    // True once a row came after `to`: the rest of the log cannot matter.
    bool pastWindow() const { return pastWindow_; }
    std::size_t memoryBound() const;  // bytes the buckets and exact rows may take, at most

private:
    std::int64_t bucketOf(double time) const;  // index of the time's bucket, from the origin
    void place(std::size_t series, double time, double value, std::int64_t bucket, bool afterGap);
    void widen();
    void closeBuckets();  // the tracks' open buckets put after their series' buckets

    // What a series needs at every row, side by side: its column, the
    // record kinds the column's value comes from, and the last value read.
    static constexpr std::size_t kNoTrack = static_cast<std::size_t>(-1);
    struct Track {
        std::size_t column = kNoTrack;
        RecordsHeld needs = 0;
        bool repeats = false;        // the column's value repeats while its records do
        bool gap = false;            // a row without a value came since the series' last point
        bool decimalsKnown = false;  // the series' decimals were taken from its first value
        bool hasValue = false;       // the last value read was a number, not an empty cell
        double value = 0.0;
        std::uint64_t readInRow = 0;   // the row (from 1) the value was read in
        std::int64_t lastBucket = -1;  // index of the series' newest bucket
        // The newest bucket, kept here while it may grow and put after the
        // series' buckets once a later one begins (or the rows end): the
        // rows touch only the tracks, side by side.
        Bucket open;
        bool hasOpen = false;
        bool exactOpen = false;  // the series still keeps every row exactly
    };

    SeriesOptions options_;
    std::vector<Series> series_;
    std::vector<Track> tracks_;
    RecordsHeld recordsRead_ = 0;  // what the found columns need
    bool readsTotals_ = false;
    std::uint64_t rows_ = 0;
    // The bucket of the latest row's time: rows of one second share it.
    double bucketTime_ = 0.0;
    std::int64_t bucket_ = 0;
    bool bucketKnown_ = false;
    RowClock clock_;
    std::optional<double> origin_;
    double bucketSeconds_ = 1.0;
    bool pastWindow_ = false;
};

}  // namespace strovik::ride
