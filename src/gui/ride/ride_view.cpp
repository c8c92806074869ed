#include "gui/ride/ride_view.hpp"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QDateTime>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimeZone>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "core/text/messages.hpp"
#include "core/ride/figure_text.hpp"
#include "gui/panel_port.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::gui {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Zoomed in this far (the window shows less than this share of the whole
// log), the rows of the window are read for a finer picture.
constexpr double kFinerBelow = 0.25;

QString kPlotKeys() { return RideView::tr("Drag or arrow keys: move in time. Wheel or +/-: zoom. Home: all of it."); }

// "2015-03-01 09-00-00" of "2015-03-01 09:00:00": a file name on any system.
QString fileNameTime(const std::string& timestamp) {
    return fromUtf8(timestamp).replace(QLatin1Char(':'), QLatin1Char('-'));
}

}  // namespace

RideView::RideView(QWidget* parent) : QWidget(parent), loader_(*this) {
    setObjectName(QStringLiteral("RIDE_VIEW"));
    buildControls();
    ridePlot_ = std::make_unique<plot::RidePlot>(*plot_);
    chooseImagePath = imagePathDialog();
    ridePlot_->shadeEpisodes({});  // the episodes selected in the list, none at first
    windowTimer_.setSingleShot(true);
    windowTimer_.setInterval(250);
    connect(&windowTimer_, &QTimer::timeout, this, &RideView::readWindowIfZoomed);
    clear();
}

RideView::~RideView() { loader_.stop(); }

void RideView::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("RIDE_HEADING"));
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("RIDE_PROGRESS"));
    progress_->setRange(0, 1000);
    progress_->setMaximumWidth(220);
    progress_->setTextVisible(false);
    top->addWidget(heading_, 1);
    top->addWidget(progress_);
    layout->addLayout(top);

    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("RIDE_SPLITTER"));
    split_->setChildrenCollapsible(false);
    layout->addWidget(split_, 1);

    auto* left = new QWidget(split_);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    summary_ = new QTableWidget(0, 2, left);
    summary_->setObjectName(QStringLiteral("RIDE_SUMMARY"));
    summary_->horizontalHeader()->hide();
    summary_->verticalHeader()->hide();
    summary_->horizontalHeader()->setStretchLastSection(true);
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary_->setSelectionMode(QAbstractItemView::NoSelection);
    summary_->setShowGrid(false);
    // Tab leaves the table; the arrow keys scroll it.
    summary_->setTabKeyNavigation(false);
    summary_->verticalHeader()->setDefaultSectionSize(summary_->fontMetrics().height() + 4);
    summary_->setMinimumHeight(summary_->fontMetrics().height() * 3);
    leftLayout->addWidget(summary_, 3);
    faultsLabel_ = new QLabel(left);
    faultsLabel_->setWordWrap(true);
    leftLayout->addWidget(faultsLabel_);
    faults_ = new QListWidget(left);
    faults_->setObjectName(QStringLiteral("RIDE_FAULTS"));
    faults_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    faults_->setMinimumHeight(faults_->fontMetrics().height() * 3);
    faultsLabel_->setBuddy(faults_);
    leftLayout->addWidget(faults_, 2);
    connect(faults_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { jumpToFault(item->data(Qt::UserRole).toInt()); });
    connect(faults_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { jumpToFault(item->data(Qt::UserRole).toInt()); });
    connect(faults_, &QListWidget::itemSelectionChanged, this, [this] { shadeSelectedFaults(); });

    auto* right = new QWidget(split_);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Two rows, so that a laptop's width shows every control whole.
    auto* adding = new QHBoxLayout;
    auto* filterLabel = new QLabel(tr("Fil&ter:"), right);
    filter_ = new QLineEdit(right);
    filter_->setObjectName(QStringLiteral("RIDE_COLUMN_FILTER"));
    filter_->setPlaceholderText(tr("part of a column title"));
    filter_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filter_);
    choice_ = new QComboBox(right);
    choice_->setObjectName(QStringLiteral("RIDE_COLUMN_CHOICE"));
    choice_->setMinimumContentsLength(20);
    choice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    add_ = new QPushButton(tr("Add &Plot"), right);
    add_->setObjectName(QStringLiteral("RIDE_ADD"));
    adding->addWidget(filterLabel);
    adding->addWidget(filter_, 1);
    adding->addWidget(choice_, 2);
    adding->addWidget(add_);
    auto* shown = new QHBoxLayout;
    plotted_ = new QComboBox(right);
    plotted_->setObjectName(QStringLiteral("RIDE_PLOTTED"));
    plotted_->setMinimumContentsLength(16);
    plotted_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    remove_ = new QPushButton(tr("Re&move"), right);
    remove_->setObjectName(QStringLiteral("RIDE_REMOVE"));
    showAll_ = new QPushButton(tr("Sho&w All"), right);
    showAll_->setObjectName(QStringLiteral("RIDE_SHOW_ALL"));
    showAll_->setToolTip(tr("The plots this kind of log starts with, over the whole log"));
    save_ = new QPushButton(tr("Save &Image…"), right);
    save_->setObjectName(QStringLiteral("RIDE_SAVE_IMAGE"));
    shown->addWidget(plotted_, 1);
    shown->addWidget(remove_);
    shown->addStretch(0);
    shown->addSpacing(12);
    shown->addWidget(showAll_);
    shown->addWidget(save_);
    rightLayout->addLayout(adding);
    rightLayout->addLayout(shown);
    plot_ = new QCustomPlot;
    plot_->setObjectName(QStringLiteral("RIDE_PLOT"));
    plot_->setFocusPolicy(Qt::StrongFocus);
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    // Each plot keeps a readable height; what does not fit scrolls.
    plotArea_ = new QScrollArea(right);
    plotArea_->setObjectName(QStringLiteral("RIDE_PLOT_AREA"));
    plotArea_->setWidgetResizable(true);
    plotArea_->setFrameShape(QFrame::NoFrame);
    plotArea_->setFocusPolicy(Qt::NoFocus);
    plotArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plotArea_->setMinimumHeight(plot::minimumPlotsHeight(1) * 2 / 3);
    plotArea_->setWidget(plot_);
    rightLayout->addWidget(plotArea_, 1);
    values_ = new QLabel(right);
    values_->setObjectName(QStringLiteral("RIDE_VALUES"));
    values_->setWordWrap(true);
    values_->setToolTip(kPlotKeys());
    values_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two lines' room always, so that the plots do not jump as it fills.
    values_->setMinimumHeight(values_->fontMetrics().lineSpacing() * 2);
    values_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rightLayout->addWidget(values_);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    split_->setSizes({300, 900});

    connect(filter_, &QLineEdit::textChanged, this, [this] { fillColumnChoice(); });
    connect(filter_, &QLineEdit::returnPressed, this, [this] {
        if (choice_->count() > 0) addColumn(choice_->currentText());
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (choice_->count() > 0) addColumn(choice_->currentText());
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (plotted_->count() > 0) removeColumn(plotted_->currentText());
    });
    connect(showAll_, &QPushButton::clicked, this, &RideView::showAll);
    connect(save_, &QPushButton::clicked, this, &RideView::saveImage);
    connect(plot_, &QCustomPlot::afterReplot, this, [this] {
        if (!data_) return;
        const auto range = ridePlot_->timeRange();
        if (range != lastRange_) {
            lastRange_ = range;
            timeRangeChanged();
        }
    });
}

QList<QWidget*> RideView::tabChain() const {
    return {summary_, faults_, filter_, choice_, add_, plotted_, remove_, showAll_, save_, plot_};
}

void RideView::clear() {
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
    values_->setText(kPlotKeys());
    cursor_.clear();
    ridePlot_->show({}, {}, {}, QString());
    // Nothing at all rather than the sentence of a log without rows.
    plot_->plotLayout()->clear();
    fitPlotHeight();
    plot_->replot();
    for (QWidget* w : std::initializer_list<QWidget*>{filter_, choice_, add_, plotted_, remove_, showAll_, save_})
        w->setEnabled(false);
}

void RideView::showLog(const AppState& state, std::size_t index) {
    if (index >= state.fileNameList.size()) {
        clear();
        return;
    }
    selected_.start();
    // What reading needs of the state, copied: the window may rescan meanwhile.
    AppState catalogue;
    catalogue.exportFilePathName = state.exportFilePathName;
    catalogue.fileNameList = state.fileNameList;
    heading_->setText(tr("Reading %1…").arg(fromPath(state.fileNameList[index].diskName)));
    heading_->show();
    // The values under the mouse were another log's.
    values_->setText(kPlotKeys());
    QToolTip::hideText();
    reading_ = true;
    windowShown_ = false;
    windowRange_.reset();
    setProgress(0);
    loader_.start(
        [this, catalogue = std::move(catalogue), index](
            const ReadToken& stop, const std::function<void(int)>& progress) -> std::function<void()> {
            ride::RideLog log = ride::rideLogOf(catalogue, index);
            std::vector<columns::Column> columns = columns::columnModel(log.read.model, log.read.moduleColumns);
            ride::PlotStack plots = ride::defaultPlots(log.kind, columns);
            ride::ReadControl control{&stop, [&](std::uint64_t done, std::uint64_t total) {
                                          progress(total == 0 ? 0 : static_cast<int>(done * 1000 / total));
                                      }};
            ride::RideData data = ride::readRide(log.read, ride::plottedTitles(plots), ride::SummaryFigures::All,
                                                 control);
            return [this, log = std::move(log), columns = std::move(columns), plots = std::move(plots),
                    data = std::move(data)]() mutable {
                plots_ = std::move(plots);
                rideRead(std::move(log), std::move(columns), std::move(data), true);
            };
        },
        [this](int permille) { setProgress(permille); });
}

void RideView::readRide(bool newLog) {
    if (!log_) return;
    reading_ = true;
    setProgress(0);
    const ride::LogToRead read = log_->read;
    const std::vector<std::string> titles = ride::plottedTitles(plots_);
    auto log = *log_;
    auto columns = columns_;
    loader_.start(
        [this, read, titles, log, columns, newLog](const ReadToken& stop,
                                                   const std::function<void(int)>& progress) -> std::function<void()> {
            ride::ReadControl control{&stop, [&](std::uint64_t done, std::uint64_t total) {
                                          progress(total == 0 ? 0 : static_cast<int>(done * 1000 / total));
                                      }};
            ride::RideData data = ride::readRide(read, titles, ride::SummaryFigures::All, control);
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
    const auto keptRange = sameLog ? std::optional(ridePlot_->timeRange()) : std::nullopt;
    log_ = std::move(log);
    columns_ = std::move(columns);
    data_ = std::move(data);
    windowShown_ = false;
    windowRange_.reset();
    heading_->hide();  // the plots carry the heading, so that a saved picture does too
    fillSummary();
    if (!sameLog) fillFaultList();
    fillColumnChoice();
    redraw();
    if (keptRange) ridePlot_->setTimeRange(keptRange->first, keptRange->second);
    plot_->replot();
    for (QWidget* w : std::initializer_list<QWidget*>{filter_, choice_, add_, plotted_, remove_, showAll_, save_})
        w->setEnabled(true);
    if (newLog) emit rideShown(selected_.elapsed());
    if (keptRange) windowTimer_.start();
}

void RideView::fillSummary() {
    const auto figures = ride::summaryFigures(data_->summary, log_ ? log_->kind : ride::RideKind::Ride);
    summary_->setRowCount(static_cast<int>(figures.size()));
    int row = 0;
    for (const auto& [label, text] : figures) {
        QString shown = fromUtf8(text);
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
    faultsLabel_->setText(
        list.mergedWithin == 0
            ? tr("Fa&ult episodes (click to show)")
            : tr("Fa&ult episodes, a fault's less than %1 s apart as one (click to show)").arg(list.mergedWithin + 1));
    for (std::size_t i = 0; i < list.episodes.size(); ++i) {
        const ride::FaultEpisode& e = list.episodes[i];
        const QString from = fromUtf8(e.firstTimestamp).mid(11);
        const QString to = fromUtf8(e.lastTimestamp).mid(11);
        auto* item = new QListWidgetItem(
            QStringLiteral("%1–%2  %3").arg(from, to, fromUtf8(list.faults[e.fault].text())), faults_);
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setToolTip(fromUtf8(list.faults[e.fault].text()));
    }
}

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
    plot_->setMinimumHeight(anyRows ? plot::minimumPlotsHeight(plots_.size()) : 0);
}

void RideView::shadeSelectedFaults() {
    std::vector<std::size_t> chosen;
    for (const QListWidgetItem* item : faults_->selectedItems())
        chosen.push_back(static_cast<std::size_t>(item->data(Qt::UserRole).toInt()));
    ridePlot_->shadeEpisodes(chosen);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void RideView::showAll() {
    if (!data_ || !log_) return;
    const ride::PlotStack defaults = ride::defaultPlots(log_->kind, columns_);
    if (defaults == plots_) {
        ridePlot_->showAll();
        plot_->replot();
        return;
    }
    plots_ = defaults;
    fillColumnChoice();
    readRide(true);  // a plot brought back needs its series; the whole log is shown anew
}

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
    if (!data_ || c == static_cast<std::size_t>(-1) || !columns_[c].numeric()) return false;
    const std::vector<std::string> plotted = ride::plottedTitles(plots_);
    if (std::find(plotted.begin(), plotted.end(), t) != plotted.end()) return true;
    plots_.push_back({t});
    {
        // The filter did its work; the next column is looked for afresh.
        const QSignalBlocker quiet(filter_);
        filter_->clear();
    }
    fillColumnChoice();
    readRide(false);  // the new column's series comes with a read of the log
    return true;
}

bool RideView::removeColumn(const QString& title) {
    const std::string t = title.toStdString();
    bool removed = false;
    for (auto& plot : plots_) removed |= std::erase(plot, t) > 0;
    std::erase_if(plots_, [](const std::vector<std::string>& p) { return p.empty(); });
    if (!removed || !data_) return removed;
    const auto range = ridePlot_->timeRange();
    fillColumnChoice();
    redraw();
    ridePlot_->setTimeRange(range.first, range.second);
    plot_->replot();
    windowShown_ = false;
    windowRange_.reset();
    windowTimer_.start();
    return true;
}

void RideView::jumpToFault(int episode) {
    if (!data_) return;
    for (const plot::FaultSpan& span : ridePlot_->spans()) {
        if (static_cast<int>(span.episode) != episode) continue;
        const double margin = std::max(30.0, (span.to - span.from) * 2.0);
        ridePlot_->setTimeRange(span.from - margin + plot::kAxisEpochOffset, span.to + margin + plot::kAxisEpochOffset);
        plot_->replot();
        return;
    }
}

void RideView::timeRangeChanged() {
    // Zooming and panning draw at once from what is there; the finer rows
    // of a zoomed window follow once the view rests.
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
    loader_.start(
        [this, read, titles, from, to](const ReadToken& stop,
                                       const std::function<void(int)>&) -> std::function<void()> {
            std::vector<ride::Series> finer = ride::readWindow(read, titles, from, to, {&stop, {}});
            return [this, finer = std::move(finer), from, to] {
                ridePlot_->showWindow(finer, from, to);
                windowShown_ = true;
                windowRange_ = {from, to};
                emit windowRead();
            };
        },
        [](int) {});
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
            showCursor(t, mouse->globalPosition().toPoint());
        }
    } else if (event->type() == QEvent::Leave) {
        for (QCPItemStraightLine* line : cursor_) line->setVisible(false);
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
    return QWidget::eventFilter(watched, event);
}

void RideView::showCursor(double axisTime, const QPoint& at) {
    for (std::size_t i = 0; i < cursor_.size(); ++i) {
        cursor_[i]->point1->setCoords(axisTime, 0);
        cursor_[i]->point2->setCoords(axisTime, 1);
        cursor_[i]->setVisible(true);
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
    const QString time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(axisTime)) * 1000, Qt::UTC)
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QStringList parts{QStringLiteral("<b>%1</b>").arg(time)};
    for (const auto& [title, text] : ridePlot_->valuesAt(axisTime))
        parts << QStringLiteral("%1: <b>%2</b>").arg(fromUtf8(title).toHtmlEscaped(), fromUtf8(text).toHtmlEscaped());
    values_->setText(parts.join(QStringLiteral(" &nbsp; ")));
    const std::vector<std::string> faults = ridePlot_->faultsAt(axisTime);
    if (faults.empty()) {
        QToolTip::hideText();
        return;
    }
    QStringList lines;
    for (const std::string& f : faults) lines << fromUtf8(f);
    QToolTip::showText(at, lines.join(QLatin1Char('\n')), plot_);
}

void RideView::setProgress(int permille) {
    progress_->setValue(permille);
    progress_->show();
}

QString RideView::saveImageTo(const QString& path) {
    return plot::saveImage(*plot_, path, std::max(plot_->width(), 400), std::max(plot_->height(), 300));
}

QString RideView::proposedImageName() const {
    QString name = log_ ? fromPath(log_->read.path.filename()) : QStringLiteral("ride");
    if (data_ && !data_->summary.start.empty()) name += QLatin1Char(' ') + fileNameTime(data_->summary.start);
    return name + QStringLiteral(".png");
}

void RideView::saveImage() {
    saveImage_.ask(this, chooseImagePath, proposedImageName(),
                   [this](const QString& path) { return saveImageTo(path); });
}

}  // namespace strovik::gui
