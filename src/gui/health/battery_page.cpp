/*
 * Shows the health of the listed logs as a verdict in words above a scrolling stack of plots,
 * whose points lead back to their logs. show() fills the page and clear() returns it to waiting;
 * in between, logs_ and stick_ hold what is drawn and what a saved picture is made from. Events on
 * the plot come through eventFilter, where nearestPoint or stepPoint turns them into a point and
 * pointAt marks it. A click or Enter sends the log's index out as logChosen.
 */
#include "gui/health/battery_page.hpp"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "gui/plot_frame.hpp"
#include "gui/save_image.hpp"
#include "gui/utf8_text.hpp"
#include "plot/health_plot.hpp"

namespace strovik::gui {

namespace {

// Pixels: a data area of about 120 and the dates under it.
constexpr int kLeastPlotHeight = 150;
// Lines of the verdict shown at once; the rest scrolls.
constexpr int kVerdictLines = 4;
// How near the mouse a point must be to be the one it points at.
constexpr double kPointReach = 8.0;

QString waitingText() { return BatteryPage::tr("The health of the listed logs shows here once they are read."); }

// The axis counts seconds since 1970, in UTC. The fraction is dropped before the change to
// milliseconds: 90.7 becomes 90, then 90000, and reads 1970-01-01 00:01.
QString dateText(double axisTime) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(axisTime)) * 1000, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

}  // namespace

BatteryPage::BatteryPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The verdict once, whole: wrapped to the page's width.
    verdict_ = new QLabel(waitingText(), this);
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    verdict_->setObjectName(QStringLiteral("BATTERY_VERDICT"));
    verdict_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long verdict (a trend, its range, the projections) scrolls within a
    // few lines: the plots keep their room.
    auto* verdictArea = new QScrollArea(this);
    verdictArea->setObjectName(QStringLiteral("BATTERY_VERDICT_AREA"));
    verdictArea->setWidget(verdict_);
    // Makes the label follow the area's width, so that its text wraps there instead of running out
    // sideways, where no scroll bar is offered.
    verdictArea->setWidgetResizable(true);
    verdictArea->setFrameShape(QFrame::NoFrame);
    verdictArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a line spacing of 16 px this allows 16 * 4 + 4 = 68 px.
    verdictArea->setMaximumHeight(verdict_->fontMetrics().lineSpacing() * kVerdictLines + 4);
    save_ = new QPushButton(tr("Save Ima&ge"), this);
    save_->setEnabled(false);
    top->addWidget(verdictArea, 1);
    top->addWidget(save_, 0, Qt::AlignTop);
#ifdef STROVIK_REPORT
    // (No Alt letter: every letter of its text has a command of its own.)
    report_ = new QPushButton(tr("Battery Report…"), this);
    report_->setObjectName(QStringLiteral("BATTERY_REPORT"));
    report_->setToolTip(tr("A page to print or hand on: the battery's health, its history and the logs it rests on"));
    report_->setEnabled(false);
    top->addWidget(report_, 0, Qt::AlignTop);
    connect(report_, &QPushButton::clicked, this, &BatteryPage::reportAsked);
#endif
    layout->addLayout(top);
    // Every plot keeps room for its points and dates however little of the
    // window the page has: below that, the plots scroll.
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setObjectName(QStringLiteral("BATTERY_PLOT_AREA"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The plots' height asks nothing of the window: the page takes what
    // the panel gives it.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    plot_ = new QCustomPlot;
    plot_->setObjectName(QStringLiteral("BATTERY_PLOT"));
    plot_->setMinimumHeight(plot::kHealthPlots * kLeastPlotHeight);
    plot_->setInteractions(QCP::iSelectPlottables);
    // Without tracking, Qt reports mouse moves only while a button is held, and pointing would
    // need a drag.
    plot_->setMouseTracking(true);
    // Arrow keys and Enter reach the event filter only while the plot has the keyboard; this lets
    // Tab as well as a click give it.
    plot_->setFocusPolicy(Qt::StrongFocus);
    plot_->setToolTip(tr("A point's log opens with a click, or with Enter once the arrow keys have chosen it"));
    plot_->installEventFilter(this);
    scroll->setWidget(plot_);
    framePlot(*plot_, *scroll);
    layout->addWidget(scroll, 1);
    healthPlot_ = std::make_unique<plot::HealthPlot>(*plot_);
    chooseImagePath = imagePathDialog();
    connect(save_, &QPushButton::clicked, this, &BatteryPage::saveImage);
    connect(plot_, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* graph, int index, QMouseEvent*) {
        // logAt gives nothing for a click that belongs to no log, and then no signal goes out.
        const std::optional<std::size_t> log = healthPlot_->logAt(graph, index);
        if (log) emit logChosen(static_cast<int>(*log));
    });
}

// Defined here because deleting healthPlot_ needs the full type of HealthPlot.
BatteryPage::~BatteryPage() = default;

void BatteryPage::show(const std::vector<health::NamedHealth>& logs, const std::vector<std::string>& beyondLimit) {
    logs_ = logs;
    stick_ = health::stickHealth(logs_, beyondLimit);
    verdict_->setText(QString::fromStdString(stick_.verdict));
    // A chosen point is a bare graph pointer and an index into the former data, and pointAt uses
    // that pointer on its next call. It is dropped before the plots are drawn anew.
    pointed_.reset();
    healthPlot_->show(logs_, stick_, plot::HealthPlot::Heading::None);
    // Sets how a selected point looks: an unfilled ring in the highlight colour. This follows the
    // drawing, since pointGraphs asks about the graphs now in the plot.
    for (QCPAbstractPlottable* graph : pointGraphs())
        graph->selectionDecorator()->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(palette().color(QPalette::Highlight), 2), Qt::NoBrush, 12),
            QCPScatterStyle::spAll);
    // Undoes the hide() in clear().
    scroll_->show();
    save_->setEnabled(true);
    // The report button is made only when STROVIK_REPORT is defined, hence the null check here and
    // in clear().
    if (report_ != nullptr) report_->setEnabled(true);
    // Comes last, so that a receiver finds the page filled and its buttons enabled.
    emit shown();
}

// Until the logs are read there is nothing true to draw: the page says it
// is filling, with no axes, at its top for the next stick.
void BatteryPage::clear() {
    // An empty logs_ also makes eventFilter leave mouse and keys alone until the next show().
    logs_.clear();
    stick_ = {};
    pointed_.reset();
    verdict_->setText(waitingText());
    healthPlot_->show({}, stick_, plot::HealthPlot::Heading::None);
    scroll_->verticalScrollBar()->setValue(0);
    scroll_->hide();
    save_->setEnabled(false);
    if (report_ != nullptr) report_->setEnabled(false);
}

std::vector<QCPAbstractPlottable*> BatteryPage::pointGraphs() const {
    std::vector<QCPAbstractPlottable*> graphs;
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* graph = plot_->plottable(i);
        // Index 0 stands for the whole graph: one whose first point leads to no log is left out.
        // The order is that of the plot's own list, and stepPoint moves through it.
        if (healthPlot_->logAt(graph, 0)) graphs.push_back(graph);
    }
    return graphs;
}

// The point under the mouse, or the one the arrow keys chose, stands out
// and says what it is.
void BatteryPage::pointAt(std::optional<Point> point, const QPoint& globalAt) {
    // Only one point is marked at a time, so the former one is cleared before pointed_ changes,
    // also when the new point is none.
    if (pointed_) pointed_->graph->setSelection(QCPDataSelection());
    pointed_ = point;
    if (!point) {
        QToolTip::hideText();
        // Queued, so that a run of quick mouse moves ends in few redraws.
        plot_->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    // The range leaves out its end: index 4 gives 4 to 5, which is one point.
    point->graph->setSelection(QCPDataSelection(QCPDataRange(point->index, point->index + 1)));
    plot_->replot(QCustomPlot::rpQueuedReplot);
    const auto* graph = qobject_cast<QCPGraph*>(point->graph);
    const std::optional<std::size_t> log = healthPlot_->logAt(point->graph, point->index);
    // The point stays marked; only its tip is left out. The bound keeps logs_ from being read past
    // its end.
    if (graph == nullptr || !log || *log >= logs_.size()) return;
    const QCPGraphData data = *(graph->data()->at(point->index));
    // A value of 12.34 reads 12.3. All four texts go in with one arg() call, so a "%1" within a
    // file name stays as it is.
    const QString text = tr("%1: %2\n%3, %4")
                             .arg(graph->name(), QString::number(data.value, 'f', 1), dateText(data.key),
                                  fromUtf8(logs_[*log].fileName));
    QToolTip::showText(globalAt, text, plot_);
}

std::optional<BatteryPage::Point> BatteryPage::nearestPoint(const QPointF& at) const {
    std::optional<Point> best;
    // The reach is the first distance to beat, and each hit lowers it. With graphs at 6 and then 3
    // px the second wins; one at exactly 8 is no hit, and of two equal ones the first stays.
    double bestDistance = kPointReach;
    for (QCPAbstractPlottable* graph : pointGraphs()) {
        QVariant details;
        const double distance = graph->selectTest(at, false, &details);
        // selectTest returns a negative distance when it finds nothing to hit.
        if (distance < 0 || distance >= bestDistance) continue;
        const QCPDataSelection hit = details.value<QCPDataSelection>();
        if (hit.isEmpty()) continue;
        bestDistance = distance;
        best = Point{graph, hit.dataRange().begin()};
    }
    return best;
}

// With no point chosen yet, any arrow key picks the first point of the first graph; the step
// itself counts only from then on.
void BatteryPage::stepPoint(int alongPlot, int acrossPlots) {
    const std::vector<QCPAbstractPlottable*> graphs = pointGraphs();
    if (graphs.empty()) return;
    std::size_t g = 0;
    int index = 0;
    if (pointed_) {
        g = static_cast<std::size_t>(std::find(graphs.begin(), graphs.end(), pointed_->graph) - graphs.begin());
        if (g >= graphs.size()) g = 0;
        index = pointed_->index;
        // Done in signed numbers: stepping up from graph 0 gives -1, which clamps to 0, where an
        // unsigned index would wrap to a huge one.
        g = static_cast<std::size_t>(
            std::clamp<long>(static_cast<long>(g) + acrossPlots, 0, static_cast<long>(graphs.size()) - 1));
        index += alongPlot;
    }
    const int count = graphs[g]->interface1D()->dataCount();
    // Must precede the clamp, whose upper bound would be -1, below its lower one.
    if (count == 0) return;
    // The index is carried over between graphs, so it can be too large: from point 9 down to a
    // graph of five points lands on 4.
    index = std::clamp(index, 0, count - 1);
    const auto* graph = qobject_cast<QCPGraph*>(graphs[g]);
    if (graph == nullptr) return;
    const QCPGraphData data = *(graph->data()->at(index));
    const QPointF pixel(graph->keyAxis()->coordToPixel(data.key), graph->valueAxis()->coordToPixel(data.value));
    scroll_->ensureVisible(static_cast<int>(pixel.x()), static_cast<int>(pixel.y()), 20, 60);
    // Mapped to the screen after the scrolling above, so that the tip comes up where the point now
    // is.
    pointAt(Point{graphs[g], index}, plot_->mapToGlobal(pixel.toPoint()));
}

bool BatteryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_ || logs_.empty()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The move is still passed on to the plot after this, unlike the arrow keys, which end
            // here.
            pointAt(nearestPoint(mouse->position()), mouse->globalPosition().toPoint());
            break;
        }
        case QEvent::Leave:
            pointAt(std::nullopt, {});
            break;
        case QEvent::KeyPress:
            switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_Left:
                    stepPoint(-1, 0);
                    // True keeps the key from going further, so an arrow that moves the point does
                    // not scroll the area as well.
                    return true;
                case Qt::Key_Right:
                    stepPoint(1, 0);
                    return true;
                case Qt::Key_Up:
                    stepPoint(0, -1);
                    return true;
                case Qt::Key_Down:
                    stepPoint(0, 1);
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // With no point chosen, Enter is not used up and takes its usual way.
                    if (pointed_) {
                        if (const auto log = healthPlot_->logAt(pointed_->graph, pointed_->index))
                            emit logChosen(static_cast<int>(*log));
                        return true;
                    }
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

QString BatteryPage::saveImageTo(const QString& path) {
    // Drawn afresh from the data at no less than 800 by 600, with the verdict's height on top: a
    // plot of 640 by 900 and a verdict of 50 give 800 by 950.
    return plot::saveHealthPicture(logs_, stick_, path, std::max(plot_->width(), 800),
                                   std::max(plot_->height(), 600) + verdict_->height());
}

void BatteryPage::saveImage() {
    saveImage_.ask(this, chooseImagePath, QStringLiteral("battery.png"),
                   [this](const QString& path) { return saveImageTo(path); });
}

QTabWidget* placeBesideRideView(QWidget& rideView, BatteryPage& page) {
    auto* pages = new QTabWidget;
    auto* splitter = qobject_cast<QSplitter*>(rideView.parentWidget());
    // The ride view's place is looked up and given to the tabs before addTab, which takes the view
    // as its child and so would lose that place. With neither a splitter nor a layout around it,
    // the tabs come back without a parent, for the caller to place.
    const int at = splitter != nullptr ? splitter->indexOf(&rideView) : -1;
    if (splitter != nullptr && at >= 0) {
        splitter->replaceWidget(at, pages);
    } else if (rideView.parentWidget() != nullptr && rideView.parentWidget()->layout() != nullptr) {
        rideView.parentWidget()->layout()->replaceWidget(&rideView, pages);
    }
    // No Alt letter for the ride: each of its letters already takes the
    // keyboard to a command (Alt+E is Convert Each, which a shared letter
    // only focused). Alt+Y, then the arrow keys, reach it.
    pages->addTab(&rideView, QObject::tr("Ride"));
    pages->addTab(&page, QObject::tr("Batter&y"));
    return pages;
}

}  // namespace strovik::gui
