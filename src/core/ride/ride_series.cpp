/*
 * Turns numeric log columns into drawable series: a bounded number of minimum/maximum buckets and,
 * for short stretches, the exact points. begin makes one Series and one Track per title at the
 * same index, and the two lists stay parallel. Each row gets its time from RowClock, is checked
 * against the window, widens the buckets if it lies beyond them, and then goes through place for
 * each column with a value. The newest bucket lives in its Track, so the result is whole only
 * after end.
 */
#include "core/ride/ride_series.hpp"

#include <algorithm>
#include <cmath>

namespace strovik::ride {

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

// Stamps 50, 52, 51 and an unreadable one give 50, 52, 52, 52. Rows before the first readable
// stamp get 0, and started_ lets that stamp set the clock even when it is negative.
double RowClock::next(std::optional<std::int64_t> seconds) {
    if (seconds) {
        const double t = static_cast<double>(*seconds);
        if (!started_ || t > last_) last_ = t;
        started_ = true;
    }
    return last_;
}

void spreadSeconds(std::vector<SeriesPoint>& points) {
    std::size_t i = 0;
    // Each pass finds the whole run of equal times before changing one, since the test compares
    // with points[i]. Four points at 10 become 10, 10.25, 10.5 and 10.75; a lone point keeps its
    // time.
    while (i < points.size()) {
        std::size_t j = i + 1;
        while (j < points.size() && points[j].time == points[i].time) ++j;
        const double n = static_cast<double>(j - i);
        for (std::size_t k = i; k < j; ++k) points[k].time += static_cast<double>(k - i) / n;
        i = j;
    }
}

SeriesBuilder::SeriesBuilder(SeriesOptions options) : options_(std::move(options)) {
    // With 0 buckets the widening loop in row would never end, as even the origin's index 0 is not
    // below 0.
    if (options_.maxBuckets < 2) options_.maxBuckets = 2;
}

void SeriesBuilder::begin(std::span<const columns::Column> columns) {
    series_.clear();
    tracks_.clear();
    recordsRead_ = 0;
    readsTotals_ = false;
    rows_ = 0;
    for (const std::string& title : options_.titles) {
        Series s;
        s.title = title;
        // The titles are a person's choice: looked up as given.
        const std::size_t c = columns::findTitle(columns, title);
        s.found = c != kNone && columns[c].numeric();
        s.exact.emplace();
        Track track;
        track.exactOpen = true;
        if (s.found) {
            track.column = c;
            track.needs = columns[c].needs;
            track.repeats = columns[c].repeatsWithRecords();
            recordsRead_ |= columns[c].needs;
            readsTotals_ = readsTotals_ || columns[c].running;
        }
        series_.push_back(std::move(s));
        tracks_.push_back(track);
    }
    origin_.reset();
    bucketSeconds_ = 1.0;
    bucketKnown_ = false;
    pastWindow_ = false;
    clock_ = {};
}

std::int64_t SeriesBuilder::bucketOf(double time) const {
    return static_cast<std::int64_t>(std::floor((time - *origin_) / bucketSeconds_));
}

void SeriesBuilder::closeBuckets() {
    for (std::size_t i = 0; i < series_.size(); ++i) {
        Track& t = tracks_[i];
        if (t.hasOpen) series_[i].buckets.push_back(t.open);
        t.hasOpen = false;
    }
}

// Doubles the bucket width and merges what now shares an index: with the origin fixed, old buckets
// 6 and 7 both become 3. Open buckets are closed first so that they take part.
void SeriesBuilder::widen() {
    closeBuckets();
    bucketSeconds_ *= 2.0;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        Series& s = series_[i];
        std::vector<Bucket> merged;
        merged.reserve(s.buckets.size());
        std::int64_t mergedIndex = -1;
        for (const Bucket& b : s.buckets) {
            const std::int64_t index = bucketOf(b.firstTime);
            if (!merged.empty() && mergedIndex == index) {
                Bucket& m = merged.back();
                m.lastTime = b.lastTime;
                m.min = std::min(m.min, b.min);
                m.max = std::max(m.max, b.max);
                m.rows += b.rows;
            } else {
                merged.push_back(b);
                mergedIndex = index;
            }
        }
        s.buckets = std::move(merged);
        // The newest bucket is the one that may still grow.
        Track& t = tracks_[i];
        t.lastBucket = mergedIndex;
        if (!s.buckets.empty()) {
            t.open = s.buckets.back();
            t.hasOpen = true;
            // Taken off the list because closing the track will append it again.
            s.buckets.pop_back();
        }
    }
}

void SeriesBuilder::place(std::size_t i, double time, double value, std::int64_t index, bool afterGap) {
    Track& t = tracks_[i];
    if (t.exactOpen) {
        Series& s = series_[i];
        // The first row too many drops the whole list, so exact holds either every placed value or
        // nothing.
        if (s.exact->size() < options_.exactRows) {
            s.exact->push_back({time, value, afterGap});
        } else {
            s.exact.reset();  // too many: the buckets stand alone
            t.exactOpen = false;
        }
    }
    if (t.hasOpen && t.lastBucket == index) {
        Bucket& b = t.open;
        b.lastTime = time;
        b.min = std::min(b.min, value);
        b.max = std::max(b.max, value);
        ++b.rows;
        return;
    }
    if (t.hasOpen) series_[i].buckets.push_back(t.open);
    t.open = {time, time, value, value, 1, afterGap};
    t.hasOpen = true;
    t.lastBucket = index;
}

void SeriesBuilder::row(const RideRow& row) {
    // Rows outside the window count too: readInRow + 1 == rows_ must mean the row directly before.
    ++rows_;
    if (pastWindow_) return;
    const double time = clock_.next(row.seconds());
    if (options_.from && time < *options_.from) return;
    if (options_.to && time > *options_.to) {
        pastWindow_ = true;
        return;
    }
    if (!origin_) origin_ = time;
    // The index is compared as a double before bucketOf makes it an integer. With 2048 buckets of
    // 1 second, a row 5000 seconds after the origin widens twice: 5000, then 2500, then 1250 fits.
    if (!bucketKnown_ || time != bucketTime_) {
        // Times never go back (RowClock), so only the newest bucket can
        // grow, and the log outgrows the buckets only at its end.
        while (std::floor((time - *origin_) / bucketSeconds_) >= static_cast<double>(options_.maxBuckets)) widen();
        bucket_ = bucketOf(time);
        bucketTime_ = time;
        bucketKnown_ = true;
    }
    const RecordsHeld held = row.recordsHeld();
    const RecordsHeld changed = row.recordsChanged();
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        if (t.column == kNoTrack) continue;
        // A column of a record the log does not hold here has no value.
        if ((held & t.needs) != t.needs) {
            // Missing rows make a gap only once the series has a point; before that there is no
            // line to break.
            t.gap = t.hasOpen || !series_[i].buckets.empty();
            continue;
        }
        // The changed records are relative to the row before, so the kept value may be reused only
        // if it was read there. A value read in row 7 but not held in row 8 is asked for again in
        // row 9.
        const bool unchanged = t.repeats && t.readInRow + 1 == rows_ && (changed & t.needs) == 0;
        t.readInRow = rows_;
        if (!unchanged) {
            // Taken field by field: copying the optional whole stalled on
            // its flag byte at every row.
            const std::optional<columns::Number> value = row.number(t.column);
            t.hasValue = value.has_value();
            if (t.hasValue) {
                t.value = value->value;
                if (!t.decimalsKnown) {
                    // "nan" and "inf" print without a point.
                    series_[i].decimals = std::isfinite(value->value) ? value->decimals : 0;
                    t.decimalsKnown = true;
                }
            }
        }
        if (!t.hasValue) {  // an empty cell (a module monitor not heard from yet)
            t.gap = t.hasOpen || !series_[i].buckets.empty();
            continue;
        }
        place(i, time, t.value, bucket_, t.gap);
        t.gap = false;
    }
}

void SeriesBuilder::end(LogOutcome) {
    closeBuckets();
    // A second's number of points is known only once its rows have ended, so spreading waits until
    // here. The buckets keep whole seconds.
    for (Series& s : series_)
        if (s.exact) spreadSeconds(*s.exact);
}

std::size_t SeriesBuilder::memoryBound() const {
    return series_.size() * (options_.maxBuckets * sizeof(Bucket) + options_.exactRows * sizeof(SeriesPoint));
}

}  // namespace strovik::ride
