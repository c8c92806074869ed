#include "core/ride/ride_series.hpp"

#include <algorithm>
#include <cmath>

namespace strovik::ride {

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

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
    while (i < points.size()) {
        std::size_t j = i + 1;
        while (j < points.size() && points[j].time == points[i].time) ++j;
        const double n = static_cast<double>(j - i);
        for (std::size_t k = i; k < j; ++k) points[k].time += static_cast<double>(k - i) / n;
        i = j;
    }
}

SeriesBuilder::SeriesBuilder(SeriesOptions options) : options_(std::move(options)) {
    if (options_.maxBuckets < 2) options_.maxBuckets = 2;
}

void SeriesBuilder::begin(std::span<const columns::Column> columns) {
    series_.clear();
    columns_.clear();
    needs_.clear();
    repeats_.clear();
    decimalsKnown_.assign(options_.titles.size(), 0);
    lastValue_.assign(options_.titles.size(), std::nullopt);
    readInRow_.assign(options_.titles.size(), 0);
    rows_ = 0;
    lastBucket_.assign(options_.titles.size(), -1);
    gap_.assign(options_.titles.size(), 0);
    for (const std::string& title : options_.titles) {
        Series s;
        s.title = title;
        // The titles are a person's choice: looked up as given.
        const std::size_t c = columns::findTitle(columns, title);
        s.found = c != kNone && columns[c].numeric();
        s.exact.emplace();
        series_.push_back(std::move(s));
        columns_.push_back(series_.back().found ? c : kNone);
        needs_.push_back(series_.back().found ? columns[c].needs : RecordsHeld{0});
        repeats_.push_back(series_.back().found && columns[c].repeatsWithRecords());
    }
    origin_.reset();
    bucketSeconds_ = 1.0;
    pastWindow_ = false;
    clock_ = {};
}

std::int64_t SeriesBuilder::bucketOf(double time) const {
    return static_cast<std::int64_t>(std::floor((time - *origin_) / bucketSeconds_));
}

void SeriesBuilder::widen() {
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
        lastBucket_[i] = mergedIndex;
    }
}

void SeriesBuilder::place(std::size_t i, double time, double value, std::int64_t index, bool afterGap) {
    Series& s = series_[i];
    if (s.exact) {
        if (s.exact->size() < options_.exactRows) {
            s.exact->push_back({time, value, afterGap});
        } else {
            s.exact.reset();  // too many: the buckets stand alone
        }
    }
    if (!s.buckets.empty() && lastBucket_[i] == index) {
        Bucket& b = s.buckets.back();
        b.lastTime = time;
        b.min = std::min(b.min, value);
        b.max = std::max(b.max, value);
        ++b.rows;
        return;
    }
    s.buckets.push_back({time, time, value, value, 1, afterGap});
    lastBucket_[i] = index;
}

void SeriesBuilder::row(const RideRow& row) {
    ++rows_;
    if (pastWindow_) return;
    const double time = clock_.next(row.seconds());
    if (options_.from && time < *options_.from) return;
    if (options_.to && time > *options_.to) {
        pastWindow_ = true;
        return;
    }
    if (!origin_) origin_ = time;
    // Times never go back (RowClock), so only the newest bucket can grow,
    // and the log outgrows the buckets only at its end.
    while (std::floor((time - *origin_) / bucketSeconds_) >= static_cast<double>(options_.maxBuckets)) widen();
    const std::int64_t bucket = bucketOf(time);
    const RecordsHeld held = row.recordsHeld();
    const RecordsHeld changed = row.recordsChanged();
    for (std::size_t i = 0; i < series_.size(); ++i) {
        if (columns_[i] == kNone) continue;
        // A column of a record the log does not hold here has no value.
        if ((held & needs_[i]) != needs_[i]) {
            gap_[i] = !series_[i].buckets.empty();
            continue;
        }
        const bool unchanged = repeats_[i] && readInRow_[i] + 1 == rows_ && (changed & needs_[i]) == 0;
        if (!unchanged) lastValue_[i] = row.number(columns_[i]);
        readInRow_[i] = rows_;
        const std::optional<columns::Number>& value = lastValue_[i];
        if (!value) {  // an empty cell (a module monitor not heard from yet)
            gap_[i] = !series_[i].buckets.empty();
            continue;
        }
        if (!decimalsKnown_[i]) {
            // "nan" and "inf" print without a point.
            series_[i].decimals = std::isfinite(value->value) ? value->decimals : 0;
            decimalsKnown_[i] = 1;
        }
        place(i, time, value->value, bucket, gap_[i] != 0);
        gap_[i] = 0;
    }
}

void SeriesBuilder::end(LogEnd) {
    for (Series& s : series_)
        if (s.exact) spreadSeconds(*s.exact);
}

std::size_t SeriesBuilder::memoryBound() const {
    return series_.size() * (options_.maxBuckets * sizeof(Bucket) + options_.exactRows * sizeof(SeriesPoint));
}

}  // namespace strovik::ride
