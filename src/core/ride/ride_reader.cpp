#include "core/ride/ride_reader.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <thread>

#include "core/catalogue/log_size.hpp"
#include "core/platform/path_text.hpp"
#include "core/platform/worker_threads.hpp"

namespace strovik::ride {

RideLog rideLogOf(const AppState& state, std::size_t index) {
    const LogFileEntry& entry = state.fileNameList.at(index);
    RideLog ride;
    ride.read.path = state.exportFilePathName / entry.diskName;
    ride.read.model = entry.logSelectedBike;
    ride.read.moduleColumns = entry.moduleColumns;
    ride.kind = entry.kind == LogKind::Drive ? RideKind::Ride : RideKind::Charge;
    ride.fileName = entry.fileName;
    return ride;
}

PlotStack defaultPlots(RideKind kind, std::span<const columns::Column> table) {
    using columns::ColumnId;
    using Plots = std::vector<std::vector<ColumnId>>;
    const Plots ride = {
        {ColumnId::Speed},
        {ColumnId::BatteryPower},
        {ColumnId::BatteryCurrent},
        {ColumnId::KorvelMinSoc},
        {ColumnId::MotorTemperature, ColumnId::ControllerTemperature, ColumnId::BatteryMaxTemperature},
        {ColumnId::HighCellVolts, ColumnId::LowCellVolts},
        {ColumnId::CellImbalance},
    };
    const Plots charge = {
        {ColumnId::BatteryCurrent},
        {ColumnId::BatteryVoltage},
        {ColumnId::KorvelMinSoc},
        {ColumnId::ChargeCurrentSetpoint, ColumnId::EltekDcCurrent},
        {ColumnId::ChargeVoltageSetpoint, ColumnId::EltekDcVoltage},
        {ColumnId::BatteryMaxTemperature, ColumnId::BatteryMinTemperature, ColumnId::EltekPrimaryTemperature},
        {ColumnId::HighCellVolts, ColumnId::LowCellVolts},
        {ColumnId::CellImbalance},
    };
    PlotStack plots;
    for (const std::vector<ColumnId>& wanted : kind == RideKind::Ride ? ride : charge) {
        std::vector<std::string> kept;
        for (const ColumnId id : wanted)
            if (columns::findColumn(table, id) != columns::kNoColumn) kept.emplace_back(columns::titleOf(id));
        if (!kept.empty()) plots.push_back(std::move(kept));
    }
    return plots;
}

std::vector<std::string> plottedTitles(const PlotStack& plots) {
    std::vector<std::string> titles;
    for (const auto& plot : plots)
        for (const std::string& title : plot)
            if (std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
    return titles;
}

std::vector<Series> readSeries(const LogToRead& log, const std::vector<std::string>& titles, LogRead* reading) {
    SeriesBuilder series{SeriesOptions(titles)};
    RideConsumer* consumers[] = {&series};
    readRideRows(log, consumers, reading);
    return series.result();
}

RideData readRide(const LogToRead& log, const std::vector<std::string>& titles, SummaryFigures figures,
                  ReadToken* token) {
    ReadToken unwatched;
    const std::string name = pathText(log.path.filename());
    LogRead reading(token != nullptr ? *token : unwatched, logSize(log.path), name);
    RideSummaryBuilder summary(FaultEpisodeBuilder::kDefaultMaxEpisodes, figures);
    if (titles.empty() || std::thread::hardware_concurrency() < 2) {
        SeriesBuilder series{SeriesOptions(titles)};
        RideConsumer* consumers[] = {&summary, &series};
        readRideRows(log, consumers, &reading);
        return {summary.result(), summary.episodes(), series.result()};
    }
    // Two readers of the log, one per core, each taking the values of its
    // own columns: the summary, its faults and the first fifth of the
    // series on this one, the other series on the other (so split, the two
    // readers' instruction counts came closest). The bucket widths depend
    // only on the rows' times, so the series come out as one builder makes
    // them. Each builder lives on its own thread's stack: side by side,
    // two builders written at every row would have the cores fight over
    // cache lines.
    const auto split = titles.begin() + static_cast<std::ptrdiff_t>(titles.size() / 5);
    const std::vector<std::string> mine(titles.begin(), split);
    const std::vector<std::string> others(split, titles.end());
    std::vector<Series> otherSeries;
    SeriesBuilder series{SeriesOptions(mine)};
    {
        LogRead alongside(AlongsideOf{reading});
        platform::WorkerThreads other;
        RideConsumer* consumers[] = {&summary, &series};
        // No second thread to be had: this one reads the other series after.
        if (!other.start([&] { otherSeries = readSeries(log, others, &alongside); }))
            otherSeries = readSeries(log, others, &alongside);
        readRideRows(log, consumers, &reading);
        other.join();
    }
    std::vector<Series> all = series.result();
    std::move(otherSeries.begin(), otherSeries.end(), std::back_inserter(all));
    return {summary.result(), summary.episodes(), std::move(all)};
}

namespace {

// Stops the reading once the series are past their window (or when the
// caller stops it).
class WindowStop final : public RideConsumer {
public:
    WindowStop(const SeriesBuilder& series, ReadToken& reading, const ReadToken* caller)
        : series_(series), reading_(reading), caller_(caller) {}
    void begin(std::span<const columns::Column>) override {}
    RecordsHeld recordsRead() const override { return 0; }
    bool readsTotals() const override { return false; }
    void row(const RideRow&) override {
        if (series_.pastWindow() || (caller_ != nullptr && caller_->stopped())) reading_.stop();
    }
    void end(LogOutcome) override {}

private:
    const SeriesBuilder& series_;
    ReadToken& reading_;
    const ReadToken* caller_;
};

}  // namespace

std::vector<Series> readWindow(const LogToRead& log, const std::vector<std::string>& titles, double from, double to,
                               const ReadToken* token) {
    SeriesOptions options(titles);
    options.from = from;
    options.to = to;
    SeriesBuilder series(std::move(options));
    // Its own token, which the rows stop once past the window.
    ReadToken window;
    LogRead reading(window, logSize(log.path), {});
    WindowStop watcher(series, window, token);
    RideConsumer* consumers[] = {&series, &watcher};
    readRideRows(log, consumers, &reading);
    return series.result();
}

}  // namespace strovik::ride
