// Moving through a ride: zoom and pan by keys, mouse and wheel, the fault
// episodes shown from their list, the values under the mouse, and the
// finer rows of a zoomed span read once the view rests.

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <qcustomplot.h>

#include "gui/ride/ride_view.hpp"
#include "gui/utf8_text.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::gui {

namespace {

// Zoomed in this far (the plots show less than this share of the whole
// log), the rows of the span shown are read for a finer picture.
constexpr double kFinerBelow = 0.25;

// How long a plot just added stands out.
constexpr int kAddedMarkMs = 1500;

QString clockText(double axisTime) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(axisTime)) * 1000, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

QString RideView::plotKeys() {
    return tr(
        "Click a plot, then: drag or arrow keys move in time, wheel or +/- zoom, Home shows all of it. "
        "Elsewhere the wheel scrolls the plots.");
}

void RideView::jumpToFault(int episode) {
    if (!data_) return;
    for (const plot::FaultSpan& span : ridePlot_->spans()) {
        if (static_cast<int>(span.episode) != episode) continue;
        const double margin = std::max(30.0, (span.to - span.from) * 2.0);
        ridePlot_->setTimeRange(span.from - margin + plot::kAxisEpochOffset, span.to + margin + plot::kAxisEpochOffset);
        plot_->replot();
        // The readout tells the values as the episode began.
        showValuesAt(span.from + plot::kAxisEpochOffset);
        return;
    }
}

void RideView::timeRangeChanged() {
    // The readout follows: the values under the mouse where it is over the
    // plots, else the span now shown.
    const QPoint mouse = plot_->mapFromGlobal(QCursor::pos());
    if (plot_->rect().contains(mouse) && !ridePlot_->rects().empty()) {
        showValuesAt(ridePlot_->rects().front()->axis(QCPAxis::atBottom)->pixelToCoord(mouse.x()));
    } else {
        const auto [lower, upper] = ridePlot_->timeRange();
        values_->setText(tr("Shown: %1 to %2").arg(clockText(lower), clockText(upper)));
    }
    // Zooming and panning draw at once from what is there; the finer rows
    // of a zoomed span follow once the view rests.
    windowTimer_.start();
}

void RideView::readWindowIfZoomed() {
    if (!data_ || !log_ || reading_) return;
    const auto full = ridePlot_->fullRange();
    if (!full) return;
    const auto [lower, upper] = ridePlot_->timeRange();
    const double shown = upper - lower;
    if (shown >= (full->second - full->first) * kFinerBelow) {
        if (windowShown_) {
            ridePlot_->dropWindow();
            windowShown_ = false;
            windowRange_.reset();
        }
        return;
    }
    const double from = lower - plot::kAxisEpochOffset - shown / 2;
    const double to = upper - plot::kAxisEpochOffset + shown / 2;
    if (windowRange_ && windowRange_->first <= lower - plot::kAxisEpochOffset &&
        windowRange_->second >= upper - plot::kAxisEpochOffset)
        return;  // what is shown was read already
    const ride::LogToRead read = log_->read;
    const std::vector<std::string> titles = ride::plottedTitles(plots_);
    loader_.start([this, read, titles, from, to](const ReadToken& token) -> std::function<void()> {
        std::vector<ride::Series> finer = ride::readWindow(read, titles, from, to, &token);
        return [this, finer = std::move(finer), from, to] {
            ridePlot_->showWindow(finer, from, to);
            windowShown_ = true;
            windowRange_ = {from, to};
            emit windowRead();
        };
    });
}

void RideView::zoomBy(double factor) {
    const auto [lower, upper] = ridePlot_->timeRange();
    const double centre = (lower + upper) / 2;
    const double half = (upper - lower) / 2 * factor;
    ridePlot_->setTimeRange(centre - half, centre + half);
    plot_->replot();
}

void RideView::panBy(double fraction) {
    const auto [lower, upper] = ridePlot_->timeRange();
    const double step = (upper - lower) * fraction;
    ridePlot_->setTimeRange(lower + step, upper + step);
    plot_->replot();
}

bool RideView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_ || !data_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Plus:
            case Qt::Key_Equal:
                zoomBy(0.5);
                return true;
            case Qt::Key_Minus:
                zoomBy(2.0);
                return true;
            case Qt::Key_Left:
                panBy(-0.2);
                return true;
            case Qt::Key_Right:
                panBy(0.2);
                return true;
            case Qt::Key_Home:
                ridePlot_->showAll();
                plot_->replot();
                return true;
            default:
                break;
        }
    } else if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!ridePlot_->rects().empty()) {
            const double t = ridePlot_->rects().front()->axis(QCPAxis::atBottom)->pixelToCoord(mouse->position().x());
            showValuesAt(t);
            showFaultsAt(t, mouse->globalPosition().toPoint());
        }
    } else if (event->type() == QEvent::Leave) {
        for (QCPItemStraightLine* line : cursor_) line->setVisible(false);
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
    return QWidget::eventFilter(watched, event);
}

void RideView::showValuesAt(double axisTime) {
    for (QCPItemStraightLine* line : cursor_) {
        line->point1->setCoords(axisTime, 0);
        line->point2->setCoords(axisTime, 1);
        line->setVisible(true);
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
    QStringList parts{QStringLiteral("<b>%1</b>").arg(clockText(axisTime))};
    for (const auto& [title, text] : ridePlot_->valuesAt(axisTime))
        parts << QStringLiteral("%1: <b>%2</b>").arg(fromUtf8(title).toHtmlEscaped(), fromUtf8(text).toHtmlEscaped());
    values_->setText(parts.join(QStringLiteral(" &nbsp; ")));
}

void RideView::showFaultsAt(double axisTime, const QPoint& at) {
    const std::vector<std::string> faults = ridePlot_->faultsAt(axisTime);
    if (faults.empty()) {
        QToolTip::hideText();
        return;
    }
    QStringList lines;
    for (const std::string& f : faults) lines << fromUtf8(f);
    QToolTip::showText(at, lines.join(QLatin1Char('\n')), plot_);
}

// A plot just added may lie below the part in view: the page scrolls to it
// and it stands out for a moment, so that it is found.
void RideView::showAddedPlot(const std::string& title) {
    const std::vector<std::string> shown = ride::plottedTitles(plots_);
    const auto at = std::find(shown.begin(), shown.end(), title);
    if (at == shown.end()) return;
    // Titles run plot by plot; the plot holding the title is the one to show.
    std::size_t plot = 0;
    std::size_t seen = 0;
    for (; plot < plots_.size(); ++plot) {
        seen += plots_[plot].size();
        if (static_cast<std::size_t>(at - shown.begin()) < seen) break;
    }
    if (plot >= ridePlot_->rects().size()) return;
    plot_->replot();  // the rects know their place once laid out
    QCPAxisRect* rect = ridePlot_->rects()[plot];
    const QRect area = rect->outerRect();
    plotArea_->ensureVisible(area.center().x(), area.center().y(), 0, area.height() / 2 + 24);
    rect->setBackground(palette().color(QPalette::Highlight).lighter(185));
    plot_->replot();
    const QPointer<QCPAxisRect> marked(rect);
    QTimer::singleShot(kAddedMarkMs, this, [this, marked] {
        if (marked == nullptr) return;
        marked->setBackground(Qt::NoBrush);
        plot_->replot();
    });
}

}  // namespace strovik::gui
