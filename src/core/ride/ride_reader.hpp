#pragma once
// A ride as the views show it: which log of a folder and how it is read,
// the plots that suit its kind, and one pass over it that gives the
// summary, the fault episodes and the series of the plotted columns.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/catalogue/app_state.hpp"
#include "core/ride/fault_episodes.hpp"
#include "core/ride/log_row_source.hpp"
#include "core/ride/ride_series.hpp"
#include "core/ride/ride_summary.hpp"

namespace strovik::ride {

struct RideLog {
    LogToRead read;
    RideKind kind = RideKind::Ride;
    std::string fileName;
};

// Catalogue entry `index` of a scanned folder as every conversion reads it:
// with the vehicle model the scan gave it, and the module-monitor columns
// of its own CSV.
RideLog rideLogOf(const AppState& state, std::size_t index);

// Stacked plots, each a list of column titles drawn together.
using PlotStack = std::vector<std::vector<std::string>>;

// The plots that suit the kind, keeping only columns the CSV has.
PlotStack defaultPlots(RideKind kind, std::span<const columns::Column> columns);

// Every title of a plot stack, once each, in order.
std::vector<std::string> plottedTitles(const PlotStack& plots);

struct RideData {
    RideSummary summary;
    FaultEpisodeList episodes;
    std::vector<Series> series;  // in the order of the titles asked for
};

// The series of the titles, one pass over the whole log; `reading` as for
// readRideRows.
std::vector<Series> readSeries(const LogToRead& log, const std::vector<std::string>& titles,
                               LogRead* reading = nullptr);

// The summary, fault episodes and series, read in two passes side by side
// where there are two cores. `token` (may be null) stops or holds both
// passes, and counts the bytes of one of them as the log's, so that its
// watcher sees the reading come on (ReadProgress::fileRead of fileSize).
RideData readRide(const LogToRead& log, const std::vector<std::string>& titles,
                  SummaryFigures figures = SummaryFigures::All, ReadToken* token = nullptr);

// The series of a window of time; the reading stops once past it, or once
// `token` (may be null) is stopped.
std::vector<Series> readWindow(const LogToRead& log, const std::vector<std::string>& titles, double from, double to,
                               const ReadToken* token = nullptr);

}  // namespace strovik::ride
