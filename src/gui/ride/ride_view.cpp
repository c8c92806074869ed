/*
 * Takes a selected log from reading to picture. showLog and readRide hand loader_ a job that reads
 * on its worker thread and returns a function; back on the window's thread, that function ends in
 * rideRead, which stores the log, columns and data and redraws summary, lists and plots. An added
 * column needs another read, a removed one just a redraw. plots_ has to be up to date before
 * rideRead or redraw runs, since both draw from it.
 */
#include "gui/ride/ride_view.hpp"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolTip>
#include <qcustomplot.h>

#include "core/text/messages.hpp"
#include "core/ride/figure_text.hpp"
#include "gui/panel_port.hpp"
#include "gui/utf8_text.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::gui {

namespace {

// "2015-03-01 09-00-00" of "2015-03-01 09:00:00": a file name on any system.
QString fileNameTime(const std::string& timestamp) {
    return fromUtf8(timestamp).replace(QLatin1Char(':'), QLatin1Char('-'));
}

}  // namespace

RideView::RideView(QWidget* parent) : QWidget(parent), loader_(*this) {
    setObjectName(QStringLiteral("RIDE_VIEW"));
    // Has to come first: plot_ and the other widgets are null until it has run, and the lines
    // below use them.
    buildControls();
    ridePlot_ = std::make_unique<plot::RidePlot>(*plot_);
    // The plots scroll: each keeps its times in view.
    ridePlot_->setTimesUnderEveryPlot(true);
    chooseImagePath = imagePathDialog();
    ridePlot_->shadeEpisodes({});  // the episodes selected in the list, none at first
    // Starting the timer again while it waits begins the 250 ms anew, so a burst of starts ends in
    // one reading.
    windowTimer_.setSingleShot(true);
    windowTimer_.setInterval(250);
    connect(&windowTimer_, &QTimer::timeout, this, &RideView::readWindowIfZoomed);
    // A reading that failed (its memory ran out) is said where its ride would show.
    loader_.onFailure([this](const QString& why) {
        reading_ = false;
        progress_->hide();
        heading_->setText(tr("The log could not be read: %1").arg(why));
        heading_->show();
    });
    clear();
}

// loader_ is declared first and so destroyed last; without this stop a job could still be running
// while the members after it are gone.
RideView::~RideView() { loader_.stop(); }

void RideView::clear() {
    // Stopped before anything is emptied: a result already queued finds its token stopped and is
    // dropped, so it cannot fill the cleared view again.
    loader_.stop();
    log_.reset();
    data_.reset();
    plots_.clear();
    columns_.clear();
    reading_ = false;
    windowShown_ = false;
    windowRange_.reset();
    heading_->setText(tr("Select a log in the list to see its ride."));
    heading_->show();
    progress_->hide();
    summary_->setRowCount(0);
    faults_->clear();
    faultsLabel_->setText(tr("Fa&ult episodes (click to show)"));
    choice_->clear();
    plotted_->clear();
    values_->setText(plotKeys());
    cursor_.clear();
    ridePlot_->show({}, {}, {}, QString());
    // Nothing at all rather than the sentence of a log without rows.
    plot_->plotLayout()->clear();
    // With data_ reset this sets the least height to 0, so an empty view asks for no room to
    // scroll.
    fitPlotHeight();
    plot_->replot();
    plotArea_->verticalScrollBar()->setValue(0);
    addedTitle_.clear();
    enableControls(false);
}

void RideView::showLog(const AppState& state, std::size_t index) {
    if (index >= state.fileNameList.size()) {
        clear();
        return;
    }
    // Measures from the selection to the drawn plots; rideRead reports it with rideShown.
    selected_.start();
    // What reading needs of the state, copied: the window may rescan meanwhile.
    AppState catalogue;
    catalogue.exportFilePathName = state.exportFilePathName;
    // The whole list goes along, not just the entry, because the model may be inherited from the
    // logs before it.
    catalogue.fileNameList = state.fileNameList;
    heading_->setText(tr("Reading %1…").arg(fromPath(state.fileNameList[index].diskName)));
    heading_->show();
    // The values under the mouse were another log's.
    values_->setText(plotKeys());
    QToolTip::hideText();
    reading_ = true;
    windowShown_ = false;
    windowRange_.reset();
    setProgress(0);
    // The job works on its own copies and touches no member of the view; the function it returns
    // does, and that one runs on the window's thread.
    loader_.start(
        [this, catalogue = std::move(catalogue), index](ReadToken& token) -> std::function<void()> {
            ride::RideLog log = ride::rideLogOf(catalogue, index);
            std::vector<columns::Column> columns = columns::columnModel(log.read.model, log.read.moduleColumns);
            ride::PlotStack plots = ride::defaultPlots(log.kind, columns);
            ride::RideData data = ride::readRide(log.read, ride::plottedTitles(plots), ride::SummaryFigures::All,
                                                 &token);
            return [this, log = std::move(log), columns = std::move(columns), plots = std::move(plots),
                    data = std::move(data)]() mutable {
                // Set before rideRead, which fills the column lists and draws the plots from
                // plots_.
                plots_ = std::move(plots);
                rideRead(std::move(log), std::move(columns), std::move(data), true);
            };
        },
        [this](int permille) { setProgress(permille); });
}

// Reads the open log again for the columns now in plots_. With newLog false the time range and the
// fault list are kept; with true the view starts over, even if it is the same log. Everything the
// job needs is copied here, as the members may change while it reads.
void RideView::readRide(bool newLog) {
    if (!log_) return;
    reading_ = true;
    setProgress(0);
    const ride::LogToRead read = log_->read;
    const std::vector<std::string> titles = ride::plottedTitles(plots_);
    auto log = *log_;
    auto columns = columns_;
    loader_.start(
        [this, read, titles, log, columns, newLog](ReadToken& token) -> std::function<void()> {
            ride::RideData data = ride::readRide(read, titles, ride::SummaryFigures::All, &token);
            return [this, log, columns, newLog, data = std::move(data)]() mutable {
                rideRead(log, columns, std::move(data), newLog);
            };
        },
        [this](int permille) { setProgress(permille); });
}

void RideView::rideRead(ride::RideLog log, std::vector<columns::Column> columns, ride::RideData data, bool newLog) {
    reading_ = false;
    progress_->hide();
    const bool sameLog = !newLog && log_;
    // Taken before redraw, which lays the plots out anew, and set again after it.
    const auto keptRange = sameLog ? std::optional(ridePlot_->timeRange()) : std::nullopt;
    log_ = std::move(log);
    columns_ = std::move(columns);
    data_ = std::move(data);
    windowShown_ = false;
    windowRange_.reset();
    heading_->hide();  // the plots carry the heading, so that a saved picture does too
    fillSummary();
    // The episodes of the same log are kept as they are listed, so the user's selection survives
    // and redraw can shade it again.
    if (!sameLog) fillFaultList();
    fillColumnChoice();
    redraw();
    if (keptRange) ridePlot_->setTimeRange(keptRange->first, keptRange->second);
    plot_->replot();
    enableControls(true);
    if (newLog) {
        plotArea_->verticalScrollBar()->setValue(0);
        emit rideShown(selected_.elapsed());
    }
    // The data just read covers the whole log; if the kept range is zoomed in, the timer leads to
    // its finer rows being read.
    if (keptRange) windowTimer_.start();
    // The exchange empties addedTitle_ as it is used, so a later read does not show the same plot
    // again.
    if (!addedTitle_.empty()) showAddedPlot(std::exchange(addedTitle_, {}));
}

void RideView::fillSummary() {
    const auto figures = ride::summaryFigures(data_->summary, log_ ? log_->kind : ride::RideKind::Ride);
    summary_->setRowCount(static_cast<int>(figures.size()));
    int row = 0;
    for (const auto& [label, text] : figures) {
        QString shown = fromUtf8(text);
        // The seconds stay as they are, and the same duration follows in brackets as durationText
        // writes it.
        if (label == "Duration (s)" && data_->summary.durationSeconds)
            shown += QStringLiteral("  (%1)").arg(fromUtf8(ride::durationText(*data_->summary.durationSeconds)));
        summary_->setItem(row, 0, new QTableWidgetItem(fromUtf8(label)));
        auto* value = new QTableWidgetItem(shown);
        value->setToolTip(shown);
        summary_->setItem(row, 1, value);
        ++row;
    }
    summary_->resizeColumnToContents(0);
    summary_->setWordWrap(true);
    summary_->resizeRowsToContents();
}

void RideView::fillFaultList() {
    faults_->clear();
    const ride::FaultEpisodeList& list = data_->episodes;
    // mergedWithin counts whole seconds: with 4, episodes up to 4 s apart are one, and the label
    // says "less than 5 s". With 0 the label says nothing of merging.
    faultsLabel_->setText(
        list.mergedWithin == 0
            ? tr("Fa&ult episodes (click to show)")
            : tr("Fa&ult episodes, a fault's less than %1 s apart as one (click to show)").arg(list.mergedWithin + 1));
    for (std::size_t i = 0; i < list.episodes.size(); ++i) {
        const ride::FaultEpisode& e = list.episodes[i];
        // Skips the date and the space, 11 characters: "2015-03-01 09:00:00" becomes "09:00:00".
        const QString from = fromUtf8(e.firstTimestamp).mid(11);
        const QString to = fromUtf8(e.lastTimestamp).mid(11);
        auto* item = new QListWidgetItem(
            QStringLiteral("%1–%2  %3").arg(from, to, fromUtf8(list.faults[e.fault].text())), faults_);
        // The episode's index travels with the item; shadeSelectedFaults reads it back to tell the
        // plot what to shade.
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setToolTip(fromUtf8(list.faults[e.fault].text()));
    }
}

// Offers the numeric columns that are not plotted yet and match the filter, in any case of
// letters. The list of plotted columns ignores the filter, so each of them can still be picked.
void RideView::fillColumnChoice() {
    const QString filter = filter_->text().trimmed();
    const std::vector<std::string> plotted = ride::plottedTitles(plots_);
    choice_->clear();
    for (const columns::Column& c : columns_) {
        if (!c.numeric()) continue;
        if (std::find(plotted.begin(), plotted.end(), c.title) != plotted.end()) continue;
        const QString title = fromUtf8(c.title);
        if (filter.isEmpty() || title.contains(filter, Qt::CaseInsensitive)) choice_->addItem(title);
    }
    plotted_->clear();
    for (const std::string& title : plotted) plotted_->addItem(fromUtf8(title));
}

void RideView::fitPlotHeight() {
    const bool anyRows = data_ && data_->summary.rows > 0;
    plot_->setMinimumHeight(anyRows ? plot::minimumPlotsHeight(plots_.size(), kLeastDataHeight) : 0);
}

void RideView::shadeSelectedFaults() {
    std::vector<std::size_t> chosen;
    for (const QListWidgetItem* item : faults_->selectedItems())
        chosen.push_back(static_cast<std::size_t>(item->data(Qt::UserRole).toInt()));
    ridePlot_->shadeEpisodes(chosen);
    // Queued, so that several changes of the selection in a row can share one repaint.
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void RideView::showAll() {
    if (!data_ || !log_) return;
    const ride::PlotStack defaults = ride::defaultPlots(log_->kind, columns_);
    // With the kind's own plots already in place their series are there, and widening the time
    // range is enough.
    if (defaults == plots_) {
        ridePlot_->showAll();
        plot_->replot();
        return;
    }
    plots_ = defaults;
    fillColumnChoice();
    readRide(true);  // a plot brought back needs its series; the whole log is shown anew
}

// Needs data_ and log_ to be set. It neither keeps the time range nor repaints at once, so callers
// put the range back and replot after it.
void RideView::redraw() {
    fitPlotHeight();
    ridePlot_->show(plots_, data_->series, data_->episodes,
                    plot::rideHeading(log_->fileName, data_->summary, log_->kind));
    shadeSelectedFaults();
    cursor_.clear();
    for (QCPAxisRect* rect : ridePlot_->rects()) {
        auto* line = new QCPItemStraightLine(plot_);
        line->setClipAxisRect(rect);
        line->setClipToAxisRect(true);
        // Both points are tied to the axes of their own plot, so one time can be marked in every
        // plot of the stack.
        line->point1->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        line->point2->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        line->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
        line->setVisible(false);
        line->setSelectable(false);
        cursor_.push_back(line);
    }
}

bool RideView::addColumn(const QString& title) {
    const std::string t = title.toStdString();
    const std::size_t c = columns::findTitle(columns_, t);
    // findTitle answers the largest size_t for an unknown title, so this is tested before columns_
    // is indexed with it.
    if (!data_ || c == static_cast<std::size_t>(-1) || !columns_[c].numeric()) return false;
    const std::vector<std::string> plotted = ride::plottedTitles(plots_);
    // A column already plotted counts as success, without a second plot or another read.
    if (std::find(plotted.begin(), plotted.end(), t) != plotted.end()) return true;
    plots_.push_back({t});
    {
        // The filter did its work; the next column is looked for afresh.
        const QSignalBlocker quiet(filter_);
        filter_->clear();
    }
    fillColumnChoice();
    // Held until rideRead has drawn the new series, as there is nothing to show before that.
    addedTitle_ = t;
    readRide(false);  // the new column's series comes with a read of the log
    return true;
}

bool RideView::removeColumn(const QString& title) {
    const std::string t = title.toStdString();
    bool removed = false;
    // The erase is done in every plot: |= does not stop at the first hit as || would.
    for (auto& plot : plots_) removed |= std::erase(plot, t) > 0;
    std::erase_if(plots_, [](const std::vector<std::string>& p) { return p.empty(); });
    if (!removed || !data_) return removed;
    // Read before redraw, for the same reason as in rideRead. No new read is needed here, since
    // the remaining series are already in data_.
    const auto range = ridePlot_->timeRange();
    fillColumnChoice();
    redraw();
    ridePlot_->setTimeRange(range.first, range.second);
    plot_->replot();
    // redraw has drawn from data_, so no finer window counts as shown any more, and the timer asks
    // for one again.
    windowShown_ = false;
    windowRange_.reset();
    windowTimer_.start();
    return true;
}

void RideView::setProgress(int permille) {
    progress_->setValue(permille);
    progress_->show();
}

QString RideView::saveImageTo(const QString& path) {
    // The picture is at least 400 by 300, however small the plot is: a plot 250 wide is saved 400
    // wide.
    return plot::saveImage(*plot_, path, std::max(plot_->width(), 400), std::max(plot_->height(), 300));
}

QString RideView::proposedImageName() const {
    // The log's extension stays: "00000001.DRV" started at "2015-03-01 09:00:00" gives
    // "00000001.DRV 2015-03-01 09-00-00.png". Without a log the name is "ride.png".
    QString name = log_ ? fromPath(log_->read.path.filename()) : QStringLiteral("ride");
    if (data_ && !data_->summary.start.empty()) name += QLatin1Char(' ') + fileNameTime(data_->summary.start);
    return name + QStringLiteral(".png");
}

void RideView::saveImage() {
    saveImage_.ask(this, chooseImagePath, proposedImageName(),
                   [this](const QString& path) { return saveImageTo(path); });
}

}  // namespace strovik::gui
