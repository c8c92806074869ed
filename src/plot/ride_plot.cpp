#include "plot/ride_plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <QScopeGuard>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include "core/format/fixed_text.hpp"
#include "core/platform/path_text.hpp"
#include "core/text/messages.hpp"
#include "plot/picture_file.hpp"
#include "plot/png_encoder.hpp"
#include "plot/series_points.hpp"

namespace strovik::plot {

namespace {

QString fromText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const std::array<QColor, 8> kColors = {QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44),
                                       QColor(148, 103, 189), QColor(255, 127, 14), QColor(23, 190, 207),
                                       QColor(140, 86, 75),   QColor(188, 189, 34)};
const QColor kFaultShade(230, 60, 40, 45);

// Rows of the layout that keep the height of what they hold (the heading,
// the legends): a stretch next to nothing beside the plots' 1.
constexpr double kFixedRow = 0.001;
// Heights taken from the plots, for the count of their value ticks.
constexpr int kHeadingHeight = 30;
constexpr int kLegendHeight = 18;
// What a plot's frame takes besides its data: the axis margins.
constexpr int kPlotFrameHeight = 24;
constexpr int kTimeLabelsHeight = 36;
constexpr int kMinPlotHeight = 90;

QFont smallFont() { return QFont(QStringLiteral("DejaVu Sans"), 8); }

// The heading in lines no wider than `width`, broken where its parts are
// set apart by three blanks: a narrow plot shows all of it.
QString wrappedHeading(const QString& heading, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(heading) <= width) return heading;
    const QString gap = QStringLiteral("   ");
    QStringList lines;
    QString line;
    for (const QString& part : heading.split(gap)) {
        const QString longer = line.isEmpty() ? part : line + gap + part;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = part;
        } else {
            line = longer;
        }
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

std::vector<FaultSpan> faultSpans(const ride::FaultEpisodeList& episodes) {
    std::vector<FaultSpan> spans;
    for (std::size_t i = 0; i < episodes.episodes.size(); ++i) {
        const ride::FaultEpisode& e = episodes.episodes[i];
        const auto from = e.firstSeconds;
        const auto to = e.lastSeconds;
        if (!from || !to) continue;
        spans.push_back({static_cast<double>(*from), static_cast<double>(std::max(*from, *to) + 1), i});
    }
    return spans;
}

RidePlot::RidePlot(QCustomPlot& plot) : plot_(plot), timeTicker_(new QCPAxisTickerDateTime) {
    plot_.setAutoAddPlottableToLegend(false);
    // The shading follows the pixels, so it is made once the plots are sized.
    layoutHook_ = QObject::connect(&plot_, &QCustomPlot::afterLayout, &plot_, [this] { shadeVisibleFaults(); });
    // The value ticks follow the plots' heights, known before each layout.
    replotHook_ = QObject::connect(&plot_, &QCustomPlot::beforeReplot, &plot_, [this] { fitValueTicks(); });
    plot_.setNoAntialiasingOnDrag(true);
    plot_.setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    timeTicker_->setDateTimeSpec(Qt::UTC);  // the log's own clock, shown as it reads
    timeTicker_->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
}

RidePlot::~RidePlot() {
    QObject::disconnect(layoutHook_);
    QObject::disconnect(replotHook_);
}

QColor RidePlot::colourOf(const std::string& title, const std::vector<QColor>& taken) {
    const auto known = std::find_if(colours_.begin(), colours_.end(), [&](const auto& c) { return c.first == title; });
    if (known != colours_.end()) return kColors[known->second];
    // The next colour of the round that no curve of this plot has yet.
    std::size_t chosen = nextColour_ % kColors.size();
    for (std::size_t k = 0; k < kColors.size(); ++k) {
        const std::size_t candidate = (nextColour_ + k) % kColors.size();
        if (std::find(taken.begin(), taken.end(), kColors[candidate]) == taken.end()) {
            chosen = candidate;
            break;
        }
    }
    nextColour_ = chosen + 1;
    colours_.emplace_back(title, chosen);
    return kColors[chosen];
}

void RidePlot::show(const ride::PlotStack& plots, const std::vector<ride::Series>& series,
                    const ride::FaultEpisodeList& episodes, const QString& heading) {
    plot_.clearItems();
    plot_.clearGraphs();
    plot_.plotLayout()->clear();
    series_ = series;
    episodes_ = episodes;
    spans_ = faultSpans(episodes_);
    rects_.clear();
    drawn_.clear();
    window_.reset();
    full_ = fullRange();
    addHeading(heading);
    mergeShadedSpans();
    shades_.clear();

    QCPLayoutGrid* layout = plot_.plotLayout();
    if (!full_) {
        // Empty axes over a made-up second would say nothing true.
        auto* sentence = new QCPTextElement(&plot_, QString::fromUtf8(kNoRowsSentence),
                                            QFont(QStringLiteral("DejaVu Sans"), 10));
        layout->addElement(1, 0, sentence);
        return;
    }
    auto* margins = new QCPMarginGroup(&plot_);
    int row = 1;
    for (const std::vector<std::string>& titles : plots) {
        QCPLegend* legend = addLegendRow(row++, margins);
        QCPAxisRect* rect = addPlotRect(row++, margins);
        addSeriesGraphs(rect, legend, titles);
        QObject::connect(rect->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged), &plot_,
                         [this, rect](const QCPRange&) { syncTimeAxes(rect); });
        rects_.push_back(rect);
    }
    // In a picture only the lowest plot writes the times under its axis.
    if (!timesUnderEvery_)
        for (std::size_t i = 0; i + 1 < rects_.size(); ++i) rects_[i]->axis(QCPAxis::atBottom)->setTickLabels(false);
    fitValueTicks();
    showAll();
}

void RidePlot::addHeading(const QString& heading) {
    QCPLayoutGrid* layout = plot_.plotLayout();
    layout->setRowSpacing(0);
    heading_ = heading;
    auto* title = new QCPTextElement(&plot_, heading, QFont(QStringLiteral("DejaVu Sans"), 10, QFont::Bold));
    title_ = title;
    // Room above and below the text, so that no ascent is cut off.
    title->setMargins(QMargins(6, 6, 6, 4));
    layout->addElement(0, 0, title);
    layout->setRowStretchFactor(0, kFixedRow);
}

// The titles in a row of their own above the plot, beginning where the
// plot does: none of the curves is hidden behind them.
QCPLegend* RidePlot::addLegendRow(int row, QCPMarginGroup* margins) {
    QCPLayoutGrid* layout = plot_.plotLayout();
    auto* legendRow = new QCPLayoutGrid;
    layout->addElement(row, 0, legendRow);
    layout->setRowStretchFactor(row, kFixedRow);
    auto* legend = new QCPLegend;
    legendRow->addElement(0, 0, legend);
    legendRow->expandTo(1, 2);
    legendRow->setColumnStretchFactor(0, kFixedRow);
    legendRow->setColumnStretchFactor(1, 1);
    legendRow->setAutoMargins(QCP::msLeft);
    legendRow->setMarginGroup(QCP::msLeft, margins);
    legend->setLayer(QStringLiteral("legend"));
    legend->setFont(smallFont());
    legend->setBrush(Qt::NoBrush);
    legend->setBorderPen(Qt::NoPen);
    legend->setIconSize(14, 6);
    legend->setMargins(QMargins(0, 2, 3, 0));
    legend->setRowSpacing(0);
    legend->setColumnSpacing(10);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(0);
    return legend;
}

// A plot's frame with its time axis, and the graph that shades its faults
// on a hidden axis of its own.
QCPAxisRect* RidePlot::addPlotRect(int row, QCPMarginGroup* margins) {
    auto* rect = new QCPAxisRect(&plot_);
    // In a picture too low for every plot the plots give way, not the
    // heading or the legends.
    rect->setMinimumSize(QSize(50, 12));
    plot_.plotLayout()->addElement(row, 0, rect);
    rect->setRangeDrag(Qt::Horizontal);
    rect->setRangeZoom(Qt::Horizontal);
    rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    QCPAxis* time = rect->axis(QCPAxis::atBottom);
    time->setTicker(timeTicker_);
    time->setTickLabelFont(smallFont());
    rect->axis(QCPAxis::atLeft)->setTickLabelFont(smallFont());
    QCPAxis* band = rect->axis(QCPAxis::atRight);
    band->setRange(0, 1);
    band->setVisible(false);
    for (QCPAxis* axis : rect->axes()) axis->setLayer(QStringLiteral("axes"));

    QCPGraph* faults = plot_.addGraph(time, band);
    faults->setName(QString());  // no column's
    QPen shadePen(kFaultShade, 1);
    shadePen.setCosmetic(true);
    faults->setPen(shadePen);
    faults->setLineStyle(QCPGraph::lsImpulse);
    faults->setAntialiased(false);
    faults->setSelectable(QCP::stNone);
    shades_.push_back(faults);
    return rect;
}

// A graph per title, in the legend even when the log has no such column;
// the value axis padded so that no curve runs along the frame.
void RidePlot::addSeriesGraphs(QCPAxisRect* rect, QCPLegend* legend, const std::vector<std::string>& titles) {
    std::vector<QColor> taken;
    for (const std::string& name : titles) {
        const auto found = std::find_if(series_.begin(), series_.end(),
                                        [&](const ride::Series& s) { return s.title == name; });
        QCPGraph* graph = plot_.addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        graph->setName(QString::fromStdString(name));
        // A one-pixel cosmetic pen takes the rasteriser's fast path; a
        // wider one strokes every upright of the bucket strokes as a shape.
        const QColor colour = colourOf(name, taken);
        taken.push_back(colour);
        QPen pen(colour, 1);
        pen.setCosmetic(true);
        graph->setPen(pen);
        graph->addToLegend(legend);
        if (found == series_.end()) continue;
        drawn_.push_back({graph, &*found, std::nullopt});
        draw(drawn_.back());
    }
    QCPAxis* values = rect->axis(QCPAxis::atLeft);
    values->rescale();
    const QCPRange range = values->range();
    const double pad = range.size() > 0 ? range.size() * 0.08 : 1.0;
    values->setRange(range.lower - pad, range.upper + pad);
}

// A short plot gets fewer value ticks, so that their labels never touch.
void RidePlot::fitValueTicks() {
    if (title_ != nullptr) title_->setText(wrappedHeading(heading_, title_->font(), plot_.viewport().width() - 12));
    if (rects_.empty()) return;
    constexpr int kPixelsPerTick = 38;
    const int n = static_cast<int>(rects_.size());
    // The plots share the height left by the heading, the legends and the
    // time labels equally.
    const int times = timesUnderEvery_ ? kTimeLabelsHeight * n : kTimeLabelsHeight;
    const int height = (plot_.viewport().height() - kHeadingHeight - times) / n - kLegendHeight - kPlotFrameHeight;
    const int ticks = std::clamp(height / kPixelsPerTick, 1, 5);
    for (QCPAxisRect* rect : rects_) rect->axis(QCPAxis::atLeft)->ticker()->setTickCount(ticks);
}

void RidePlot::shadeEveryEpisode() {
    shadeAll_ = true;
    shaded_.clear();
    mergeShadedSpans();
    shadeVisibleFaults();
}

void RidePlot::shadeEpisodes(const std::vector<std::size_t>& episodes) {
    shadeAll_ = false;
    shaded_ = episodes;
    mergeShadedSpans();
    shadeVisibleFaults();
}

void RidePlot::mergeShadedSpans() {
    merged_.clear();
    std::vector<FaultSpan> sorted;
    for (const FaultSpan& f : spans_)
        if (shadeAll_ || std::find(shaded_.begin(), shaded_.end(), f.episode) != shaded_.end()) sorted.push_back(f);
    std::sort(sorted.begin(), sorted.end(), [](const FaultSpan& a, const FaultSpan& b) { return a.from < b.from; });
    for (const FaultSpan& f : sorted) {
        if (!merged_.empty() && f.from <= merged_.back().second)
            merged_.back().second = std::max(merged_.back().second, f.to);
        else
            merged_.emplace_back(f.from, f.to);
    }
}

void RidePlot::draw(Drawn& d) {
    QVector<QCPGraphData> data;
    constexpr double kAll = 1e300;
    if (d.finer && window_) {
        appendSeries(data, *d.whole, -kAll, window_->first - 1e-9);
        appendSeries(data, *d.finer, window_->first, window_->second);
        appendSeries(data, *d.whole, window_->second + 1e-9, kAll);
        std::stable_sort(data.begin(), data.end(),
                         [](const QCPGraphData& a, const QCPGraphData& b) { return a.key < b.key; });
    } else {
        appendSeries(data, *d.whole, -kAll, kAll);
    }
    d.graph->data()->set(data, true);
}

void RidePlot::showWindow(const std::vector<ride::Series>& finer, double from, double to) {
    window_ = {from, to};
    for (Drawn& d : drawn_) {
        const auto found = std::find_if(finer.begin(), finer.end(),
                                        [&](const ride::Series& s) { return s.title == d.whole->title; });
        if (found == finer.end()) {
            d.finer.reset();
        } else {
            d.finer = *found;
        }
        draw(d);
    }
    plot_.replot(QCustomPlot::rpQueuedReplot);
}

void RidePlot::dropWindow() {
    if (!window_) return;
    window_.reset();
    for (Drawn& d : drawn_) {
        d.finer.reset();
        draw(d);
    }
    plot_.replot(QCustomPlot::rpQueuedReplot);
}

std::optional<std::pair<double, double>> RidePlot::fullRange() const {
    double lo = 1e300, hi = -1e300;
    for (const ride::Series& s : series_) {
        if (s.exact && !s.exact->empty()) {
            lo = std::min(lo, s.exact->front().time);
            hi = std::max(hi, s.exact->back().time);
        } else if (!s.buckets.empty()) {
            lo = std::min(lo, s.buckets.front().firstTime);
            hi = std::max(hi, s.buckets.back().lastTime + 1.0);
        }
    }
    for (const FaultSpan& f : spans_) {
        lo = std::min(lo, f.from);
        hi = std::max(hi, f.to);
    }
    if (lo > hi) return std::nullopt;
    if (hi - lo < 1.0) hi = lo + 1.0;
    return std::make_pair(lo + kAxisEpochOffset, hi + kAxisEpochOffset);
}

void RidePlot::setTimeRange(double lower, double upper) {
    if (rects_.empty()) return;
    rects_.front()->axis(QCPAxis::atBottom)->setRange(lower, upper);
    syncTimeAxes(rects_.front());
}

std::pair<double, double> RidePlot::timeRange() const {
    if (rects_.empty()) return {0.0, 0.0};
    const QCPRange r = rects_.front()->axis(QCPAxis::atBottom)->range();
    return {r.lower, r.upper};
}

void RidePlot::showAll() {
    const auto full = fullRange();
    if (full) setTimeRange(full->first, full->second);
}

void RidePlot::syncTimeAxes(QCPAxisRect* source) {
    if (syncing_) return;
    syncing_ = true;
    QCPRange range = source->axis(QCPAxis::atBottom)->range();
    // Dragging and zooming stop at the data's ends: there is nothing to see
    // beyond them.
    if (full_) {
        const double whole = full_->second - full_->first;
        if (range.size() >= whole) {
            range = QCPRange(full_->first, full_->second);
        } else if (range.lower < full_->first) {
            range = QCPRange(full_->first, full_->first + range.size());
        } else if (range.upper > full_->second) {
            range = QCPRange(full_->second - range.size(), full_->second);
        }
        if (range != source->axis(QCPAxis::atBottom)->range()) source->axis(QCPAxis::atBottom)->setRange(range);
    }
    // Times alone while the plots show one day; with the date once they
    // cross midnight, so that no two days read alike.
    constexpr double kDay = 86400.0;
    const bool oneDay = std::floor(range.lower / kDay) == std::floor(range.upper / kDay);
    timeTicker_->setDateTimeFormat(oneDay ? QStringLiteral("hh:mm:ss") : QStringLiteral("yyyy-MM-dd\nhh:mm:ss"));
    for (QCPAxisRect* rect : rects_)
        if (rect != source) rect->axis(QCPAxis::atBottom)->setRange(range);
    shadeVisibleFaults();
    syncing_ = false;
}

void RidePlot::shadeVisibleFaults() {
    if (shades_.empty() || rects_.empty()) return;
    // One upright line per pixel column that a fault span touches: the
    // shading costs what the plot is wide, however many episodes the log
    // holds, and a span shorter than a pixel still shows.
    QCPAxis* time = rects_.front()->axis(QCPAxis::atBottom);
    const int left = rects_.front()->left();
    const int width = rects_.front()->width();
    QVector<QCPGraphData> shade;
    if (width > 0) {
        std::vector<bool> shaded(static_cast<std::size_t>(width), false);
        const double from = time->range().lower - kAxisEpochOffset;
        const double to = time->range().upper - kAxisEpochOffset;
        auto first = std::lower_bound(merged_.begin(), merged_.end(), from,
                                      [](const std::pair<double, double>& s, double t) { return s.second < t; });
        for (auto it = first; it != merged_.end() && it->first <= to; ++it) {
            const double a = time->coordToPixel(it->first + kAxisEpochOffset) - left;
            const double b = time->coordToPixel(it->second + kAxisEpochOffset) - left;
            const int pa = std::clamp(static_cast<int>(std::floor(a)), 0, width - 1);
            const int pb = std::clamp(static_cast<int>(std::ceil(b)) - 1, pa, width - 1);
            for (int p = pa; p <= pb; ++p) shaded[static_cast<std::size_t>(p)] = true;
        }
        for (int p = 0; p < width; ++p)
            if (shaded[static_cast<std::size_t>(p)]) shade.append(QCPGraphData(time->pixelToCoord(left + p + 0.5), 1));
    }
    for (QCPGraph* g : shades_) g->data()->set(shade, true);
}

std::vector<std::pair<std::string, std::string>> RidePlot::valuesAt(double axisTime) const {
    const double t = axisTime - kAxisEpochOffset;
    std::vector<std::pair<std::string, std::string>> values;
    for (const Drawn& d : drawn_) {
        const bool inWindow = d.finer && window_ && t >= window_->first && t <= window_->second;
        values.emplace_back(d.whole->title, valueText(inWindow ? *d.finer : *d.whole, t));
    }
    return values;
}

std::vector<std::string> RidePlot::faultsAt(double axisTime) const {
    const double t = axisTime - kAxisEpochOffset;
    std::vector<std::string> faults;
    for (const FaultSpan& s : spans_) {
        if (t < s.from || t >= s.to) continue;
        const std::string text = episodes_.faults[episodes_.episodes[s.episode].fault].text();
        if (std::find(faults.begin(), faults.end(), text) == faults.end()) faults.push_back(text);
    }
    return faults;
}

bool isSvgPath(const QString& path) { return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive); }

bool isImagePath(const QString& path) {
    return path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

QString drawImage(QCustomPlot& plot, QIODevice& device, bool svg, int width, int height) {
    // Laid out (and the faults shaded) at the picture's size, then as it was.
    const QRect viewport = plot.viewport();
    const QRect picture(0, 0, width, height);
    // At the size it was last laid out at, the drawing below lays it out
    // again by itself; drawing it into the window's buffers too would only
    // cost time (a fifth of a long ride's picture).
    if (viewport != picture) {
        plot.setViewport(picture);
        plot.replot();
    }
    // Laid out again as it was only if that was another size (a drawing
    // of a long ride takes a tenth of a second).
    const auto restore = qScopeGuard([&] {
        if (viewport == picture) return;
        plot.setViewport(viewport);
        plot.replot();
    });
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&device);
        generator.setSize(QSize(width, height));
        generator.setViewBox(QRect(0, 0, width, height));
        generator.setTitle(QStringLiteral("Strovik ride"));
        QCPPainter painter;
        if (!painter.begin(&generator)) return fromText(plotTexts::kCannotDraw);
        plot.toPainter(&painter, width, height);
        painter.end();
    } else {
        if (!writePng(plot.toPixmap(width, height).toImage(), device)) return fromText(plotTexts::kCannotEncode);
    }
    return {};
}

QString saveImage(QCustomPlot& plot, const QString& path, int width, int height) {
    return writePictureFile(plot, pathFromText(path.toStdString()), width, height);
}

}  // namespace strovik::plot

namespace strovik::plot {

QString rideHeading(const std::string& fileName, const ride::RideSummary& s, ride::RideKind kind) {
    std::string text;
    if (s.rows == 0)
        text = fileName + std::string(plotTexts::kHeadingNoRows);
    else if (kind == ride::RideKind::Charge)
        text = plotTexts::chargeHeading(fileName, s.start, s.endTime, s.energyCharged, s.chargeAh);
    else
        text = plotTexts::heading(fileName, s.start, s.endTime, s.distance, s.topSpeed, s.energy);
    if (s.end == LogOutcome::Damaged) text += plotTexts::kHeadingDamaged;
    if (s.end == LogOutcome::CannotOpen) text += plotTexts::kHeadingNotOpened;
    return QString::fromStdString(text);
}

int defaultImageHeight(std::size_t plots) { return 40 + 170 * static_cast<int>(std::max<std::size_t>(plots, 1)); }

int minimumPlotsHeight(std::size_t plots, int dataHeight) {
    return kHeadingHeight + (kLegendHeight + kPlotFrameHeight + kTimeLabelsHeight + dataHeight) *
                                static_cast<int>(std::max<std::size_t>(plots, 1));
}

int minimumPlotsHeight(std::size_t plots) {
    return kHeadingHeight + kTimeLabelsHeight +
           (kLegendHeight + kPlotFrameHeight + kMinPlotHeight) * static_cast<int>(std::max<std::size_t>(plots, 1));
}

}  // namespace strovik::plot
