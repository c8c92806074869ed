#pragma once
// Rows taken second by second. A log stamps its rows to the second, often
// several in one second and some seconds none; a figure that adds up over
// time must count each second with rows once, whatever its row count. The
// rows of one second share it equally: the second's value of a quantity is
// the mean of its rows that hold one.
//
//   SecondMeans seconds(2);  // two quantities
//   // per row, in order:
//   if (seconds.row(secondOfRow)) use(seconds.finished());  // the second before ended
//   seconds.add(0, power);   // only values the row holds
//   // after the last row:
//   if (seconds.finish()) use(seconds.finished());

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace strovik::ride {

class SecondMeans {
public:
    struct Quantity {
        double sum = 0.0;
        double positiveSum = 0.0;  // of the values above 0
        std::uint32_t rows = 0;    // rows of the second that gave a value
        std::optional<double> mean() const {
            return rows == 0 ? std::nullopt : std::optional<double>(sum / static_cast<double>(rows));
        }
        // The second's share of what its rows gave above 0, and below 0 (as
        // a value at most 0), each row weighing alike: a second whose rows
        // both give and take keeps both, where its mean would net them.
        double positiveShare() const { return rows == 0 ? 0.0 : positiveSum / static_cast<double>(rows); }
        double negativeShare() const { return rows == 0 ? 0.0 : (sum - positiveSum) / static_cast<double>(rows); }
    };
    struct Second {
        std::int64_t second = 0;
        std::uint32_t rows = 0;  // every row stamped with it
        std::vector<Quantity> quantities;
    };

    explicit SecondMeans(std::size_t quantities);

    // Starts a row stamped `second`. A row stamped otherwise than the row
    // before ends that row's second: true then, with it in finished().
    bool row(std::int64_t second);
    // The current row's value of a quantity.
    void add(std::size_t quantity, double value);
    // Ends the last second: true when there was one, with it in finished().
    bool finish();

    const Second& finished() const { return finished_; }

private:
    Second current_;
    Second finished_;
    bool started_ = false;
};

}  // namespace strovik::ride
