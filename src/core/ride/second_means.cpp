/*
 * Gathers the values of rows with one stamp in a current record and, when the stamp changes or the
 * log ends, swaps that record into the finished one.
 */
#include "core/ride/second_means.hpp"

#include <utility>

namespace strovik::ride {

SecondMeans::SecondMeans(std::size_t quantities) {
    current_.quantities.resize(quantities);
    finished_.quantities.resize(quantities);
}

bool SecondMeans::row(std::int64_t second) {
    const bool ended = started_ && second != current_.second;
    if (ended) {
        std::swap(finished_, current_);
        current_.rows = 0;
        // The swap brought back the older finished record, so its sums are cleared while its
        // vector keeps its size.
        for (Quantity& q : current_.quantities) q = {};
    }
    if (!started_ || ended) current_.second = second;
    started_ = true;
    ++current_.rows;
    return ended;
}

void SecondMeans::add(std::size_t quantity, double value) {
    Quantity& q = current_.quantities[quantity];
    q.sum += value;
    if (value > 0.0) q.positiveSum += value;
    ++q.rows;
}

bool SecondMeans::finish() {
    if (!started_) return false;
    std::swap(finished_, current_);
    current_ = {};
    current_.quantities.resize(finished_.quantities.size());
    started_ = false;
    return true;
}

}  // namespace strovik::ride
