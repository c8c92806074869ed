#include "core/ride/log_row_source.hpp"

#include <algorithm>
#include <array>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "core/columns/battery_values.hpp"
#include "core/log/log_session.hpp"
#include "core/log/log_state.hpp"
#include "core/platform/regular_file_reader.hpp"

namespace strovik::ride {

namespace {

// Hands each row of the log to the consumers as a RideRow; the energy
// totals accumulate over the rows as under a header.
class RowsOfLog final : public strovik::RowConsumer {
public:
    RowsOfLog(std::span<RideConsumer* const> consumers, std::span<const columns::Column> columns)
        : consumers_(consumers), row_(columns) {
        for (const RideConsumer* c : consumers_) {
            records_ |= c->recordsRead();
            totalsRead_ = totalsRead_ || c->readsTotals();
        }
        // The totals add up the battery's power.
        if (totalsRead_) records_ |= held::kBattery;
    }

    RecordsHeld recordsRead() const override { return records_; }

    void row(const RowSnapshot& row) override {
        // The copy keeps the row askable once the rows ended: the state's
        // snapshot entry it refers to still holds the last row then.
        last_.emplace(row);
        if (totalsRead_) accumulateEnergy(totals_, batteryPower(row.entry.bmsInfo));
        row_.take(*last_, totals_);
        for (RideConsumer* c : consumers_) c->row(row_);
    }
    void lastRow() {
        if (!last_) return;
        for (RideConsumer* c : consumers_) c->lastRow(row_);
    }

private:
    std::span<RideConsumer* const> consumers_;
    std::optional<RowSnapshot> last_;
    RecordsHeld records_ = 0;
    bool totalsRead_ = false;
    EnergyTotals totals_;
    RideRow row_;
};

// The log as a stream that counts what it gave and ends early when asked
// to stop. An error of the source passes through to the stream reading it,
// which takes it for damage, never for the log's end.
class WatchedSource final : public std::streambuf {
public:
    WatchedSource(std::streambuf& source, LogRead* reading) : source_(source), reading_(reading) {}
    bool stopped() const { return stopped_; }

protected:
    int_type underflow() override {
        const std::streamsize got = take(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        if (got <= 0) return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(buffer_[0]);
    }

    // The reader's blocks go from the source straight into its memory:
    // passed through the buffer here, every byte of the log was copied
    // once more (a twentieth of the book's instructions).
    std::streamsize xsgetn(char_type* dest, std::streamsize count) override {
        std::streamsize done = std::min<std::streamsize>(egptr() - gptr(), count);
        if (done > 0) {
            traits_type::copy(dest, gptr(), static_cast<std::size_t>(done));
            gbump(static_cast<int>(done));
        }
        if (done < count) done += take(dest + done, count - done);
        return done;
    }

private:
    // `count` bytes of the source, fewer only at its end (asked again
    // after a short read, as a read error shows only then), or none once
    // the reading was stopped. The bytes are counted as soon as read, and
    // the answer to a stop comes with the next block: the block read is
    // the reader's.
    std::streamsize take(char_type* dest, std::streamsize count) {
        if (stopped_) return 0;
        std::streamsize done = 0;
        while (done < count) {
            const std::streamsize got = source_.sgetn(dest + done, count - done);
            if (got <= 0) break;
            done += got;
        }
        done_ += static_cast<std::uint64_t>(done);
        if (done > 0 && reading_ != nullptr && !reading_->goOn(done_)) stopped_ = true;
        return done;
    }

    std::streambuf& source_;
    LogRead* const reading_;
    std::array<char, 1 << 16> buffer_{};
    std::uint64_t done_ = 0;
    bool stopped_ = false;
};

// Every consumer hears the header, then the rows, then how the log ended;
// no source: the log could not be opened.
LogOutcome readFrom(const LogToRead& log, std::streambuf* source, std::span<RideConsumer* const> consumers,
                    LogRead* reading) {
    const std::vector<columns::Column> columns = columns::columnModel(log.model, log.moduleColumns);
    for (RideConsumer* c : consumers) c->begin(columns);
    auto finish = [&](LogOutcome how) {
        for (RideConsumer* c : consumers) c->end(how);
        return how;
    };
    if (source == nullptr) return finish(LogOutcome::CannotOpen);
    WatchedSource file(*source, reading);
    std::istream in(&file);

    RowsOfLog rows(consumers, columns);
    auto state = std::make_unique<LogState>();
    state->logSelectedBike = log.model;
    const LogStatus status = strovik::readLogRows(*state, in, {}, rows);
    if (file.stopped()) return finish(LogOutcome::Stopped);
    rows.lastRow();
    if (status == LogOutcome::CannotOpen) return finish(LogOutcome::CannotOpen);
    if (status == LogOutcome::Damaged) return finish(LogOutcome::Damaged);
    return finish(LogOutcome::Ok);
}

}  // namespace

LogOutcome readRideRows(const LogToRead& log, std::streambuf& source, std::span<RideConsumer* const> consumers,
                        LogRead* reading) {
    return readFrom(log, &source, consumers, reading);
}

LogOutcome readRideRows(const LogToRead& log, std::span<RideConsumer* const> consumers, LogRead* reading) {
    // Opened as the conversion opens a log: a name that stands for anything
    // but a plain file (a pipe put there since the scan) is refused at once.
    platform::RegularFileReader file;
    const bool open = file.open(log.path);
    return readFrom(log, open ? &file : nullptr, consumers, reading);
}

}  // namespace strovik::ride
