#pragma once
// The picture of a ride: stacked plots sharing one clock-time axis, each
// with its columns' series, the fault episodes shaded on every plot. Drawn
// with QCustomPlot; the window and the command line both use it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QIODevice>
#include <QMetaObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include "core/ride/fault_episodes.hpp"
#include "core/ride/ride_reader.hpp"
#include "core/ride/ride_series.hpp"

class QCustomPlot;
class QCPAxisRect;
class QCPGraph;
class QCPAxisTickerDateTime;
class QCPTextElement;
class QCPLegend;
class QCPMarginGroup;
class QColor;

namespace strovik::plot {

// Log clock seconds (since 2000-01-01) and the axis's seconds since 1970.
inline constexpr double kAxisEpochOffset = 946684800.0;

// A fault episode on the time axis: from its first row's second to the end
// of its last row's second.
struct FaultSpan {
    double from = 0.0;  // log clock seconds
    double to = 0.0;
    std::size_t episode = 0;  // index into the episode list
};

std::vector<FaultSpan> faultSpans(const ride::FaultEpisodeList& episodes);

class RidePlot {
public:
    explicit RidePlot(QCustomPlot& plot);
    ~RidePlot();
    RidePlot(const RidePlot&) = delete;
    RidePlot& operator=(const RidePlot&) = delete;

    // Lays out the plots anew: one per entry of `plots`, each with a graph
    // for each of its titles (drawn from `series`, looked up by title).
    void show(const ride::PlotStack& plots, const std::vector<ride::Series>& series,
              const ride::FaultEpisodeList& episodes, const QString& heading);

    // Finer series for [from, to] (a zoomed window): the graphs draw those
    // inside it and the whole-log buckets outside.
    void showWindow(const std::vector<ride::Series>& finer, double from, double to);
    // Back to the whole-log series alone.
    void dropWindow();

    // The whole log's time range, in axis units; nothing without rows.
    std::optional<std::pair<double, double>> fullRange() const;
    void setTimeRange(double lower, double upper);  // axis units
    std::pair<double, double> timeRange() const;
    void showAll();

    // Every plot writes the times under its own axis (a window that
    // scrolls the plots keeps the times of each in view), or only the
    // lowest one does (a picture). Takes effect at the next show().
    void setTimesUnderEveryPlot(bool every) { timesUnderEvery_ = every; }

    // Which fault episodes are shaded: every one (the default), or only
    // those given (indexes into the episode list), as the window does with
    // the ones selected in its list. Kept over later calls of show().
    void shadeEveryEpisode();
    void shadeEpisodes(const std::vector<std::size_t>& episodes);

    // Every plotted value at a time (axis units), as "title", "text": the
    // row's cell where the rows are drawn exactly, else the bucket's
    // "min – max" (or its one value).
    std::vector<std::pair<std::string, std::string>> valuesAt(double axisTime) const;
    // The descriptions of the faults shown at a time (axis units).
    std::vector<std::string> faultsAt(double axisTime) const;

    const std::vector<QCPAxisRect*>& rects() const { return rects_; }
    const std::vector<FaultSpan>& spans() const { return spans_; }
    QCustomPlot& widget() { return plot_; }

private:
    struct Drawn {
        QCPGraph* graph = nullptr;
        const ride::Series* whole = nullptr;  // in series_
        std::optional<ride::Series> finer;
    };
    void addHeading(const QString& heading);
    QCPLegend* addLegendRow(int row, QCPMarginGroup* margins);
    QCPAxisRect* addPlotRect(int row, QCPMarginGroup* margins);
    void addSeriesGraphs(QCPAxisRect* rect, QCPLegend* legend, const std::vector<std::string>& titles);
    void draw(Drawn& d);
    void syncTimeAxes(QCPAxisRect* source);
    void shadeVisibleFaults();
    void mergeShadedSpans();
    void fitValueTicks();
    QColor colourOf(const std::string& title, const std::vector<QColor>& taken);

    QCustomPlot& plot_;
    std::vector<ride::Series> series_;
    ride::FaultEpisodeList episodes_;
    std::vector<FaultSpan> spans_;
    std::vector<std::pair<double, double>> merged_;  // spans that touch or overlap as one, in time order
    std::vector<QCPGraph*> shades_;                  // one per plot
    std::vector<QCPAxisRect*> rects_;
    std::vector<Drawn> drawn_;
    std::optional<std::pair<double, double>> window_;  // log clock seconds
    std::optional<std::pair<double, double>> full_;    // fullRange(), kept from show()
    bool shadeAll_ = true;
    std::vector<std::size_t> shaded_;  // when not shadeAll_
    // A column keeps its colour for as long as this picture lives, through
    // plots removed and added.
    std::vector<std::pair<std::string, std::size_t>> colours_;
    std::size_t nextColour_ = 0;
    QSharedPointer<QCPAxisTickerDateTime> timeTicker_;
    QString heading_;
    QPointer<QCPTextElement> title_;  // the layout owns it
    bool syncing_ = false;
    bool timesUnderEvery_ = false;
    QMetaObject::Connection layoutHook_;
    QMetaObject::Connection replotHook_;
};

// Writes the plot as a PNG or SVG picture (by the file's extension, any
// case) of the given size, as writePictureFile does (a link at the name
// replaced, never followed). Returns an empty string, or what went wrong.
QString saveImage(QCustomPlot& plot, const QString& path, int width, int height);

// True when the path names a picture saveImage can write.
bool isImagePath(const QString& path);
// True when that picture is an SVG one (else PNG).
bool isSvgPath(const QString& path);

// Draws the picture, PNG or SVG, into an open device. Returns an empty
// string, or what went wrong.
QString drawImage(QCustomPlot& plot, QIODevice& device, bool svg, int width, int height);

}  // namespace strovik::plot

namespace strovik::plot {

// The line above the plots: the log's name, its time span and its main
// figures (or what kept it from having any).
QString rideHeading(const std::string& fileName, const ride::RideSummary& summary,
                    ride::RideKind kind = ride::RideKind::Ride);

// The picture's height when none is asked for: room for every plot.
int defaultImageHeight(std::size_t plots);

// The least height at which every plot stays readable (its legend, a few
// value ticks and its curves): below it the window scrolls the plots.
int minimumPlotsHeight(std::size_t plots);
// The same for plots that each write their times and keep a data area of
// at least `dataHeight` pixels.
int minimumPlotsHeight(std::size_t plots, int dataHeight);

// What stands in place of the plots of a log without rows.
inline constexpr const char* kNoRowsSentence = "This log holds no rows, so there is nothing to plot.";

}  // namespace strovik::plot
