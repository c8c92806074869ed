// The ride view's controls: the figures and the fault episodes beside the
// plots, with the controls that choose what is plotted below them, so
// that the plots have the whole height of the page.

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "gui/plot_frame.hpp"
#include "gui/ride/ride_view.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::gui {

namespace {

// The side pane's share when the view is first laid out.
constexpr int kSidePaneWidth = 270;

}  // namespace

// Builds the page from the outside in: the heading row on top, then a splitter whose halves are
// filled by buildSidePane and buildPlotPane. The widgets are kept in members that tabChain,
// enableControls and the navigation code use directly, so this has to run before them.
void RideView::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("RIDE_HEADING"));
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    heading_->setWordWrap(true);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("RIDE_PROGRESS"));
    // A thousand steps let the bar move finely: 250 fills a quarter of it.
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
    // A widget created with the splitter as its parent is appended to it, so the order of these
    // two lines makes the side pane index 0 and the plots index 1. The stretch factors and sizes
    // below count on that order.
    buildSidePane(*new QWidget(split_));
    buildPlotPane(*new QWidget(split_));
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    // The splitter scales both numbers to the width it really has, so 900 is a share beside the
    // 270, not a width the page must reach.
    split_->setSizes({kSidePaneWidth, 900});
}

void RideView::buildSidePane(QWidget& side) {
    auto* sideLayout = new QVBoxLayout(&side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    summary_ = new QTableWidget(0, 2, &side);
    summary_->setObjectName(QStringLiteral("RIDE_SUMMARY"));
    summary_->horizontalHeader()->hide();
    summary_->verticalHeader()->hide();
    summary_->horizontalHeader()->setStretchLastSection(true);
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary_->setSelectionMode(QAbstractItemView::NoSelection);
    summary_->setShowGrid(false);
    // Tab leaves the table; the arrow keys scroll it.
    summary_->setTabKeyNavigation(false);
    // Heights come from the font, so larger text gets taller rows: a font height of 16 gives rows
    // of 20 pixels and a least table height of 48.
    summary_->verticalHeader()->setDefaultSectionSize(summary_->fontMetrics().height() + 4);
    summary_->setMinimumHeight(summary_->fontMetrics().height() * 3);
    // Stretch 3 here against 2 for the fault list shares the height left over, about 300 to 200
    // when 500 pixels are free.
    sideLayout->addWidget(summary_, 3);
    faultsLabel_ = new QLabel(&side);
    faultsLabel_->setWordWrap(true);
    sideLayout->addWidget(faultsLabel_);
    faults_ = new QListWidget(&side);
    faults_->setObjectName(QStringLiteral("RIDE_FAULTS"));
    // Several episodes can be selected together; shadeSelectedFaults then shades them all.
    faults_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    faults_->setMinimumHeight(faults_->fontMetrics().height() * 3);
    faultsLabel_->setBuddy(faults_);
    sideLayout->addWidget(faults_, 2);
    // Each item has to carry its episode number under Qt::UserRole, since jumpToFault looks the
    // span up by that number and not by the row. Activation covers the keyboard, the click below
    // the mouse; where both fire, the second jump sets the same range again.
    connect(faults_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { jumpToFault(item->data(Qt::UserRole).toInt()); });
    connect(faults_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { jumpToFault(item->data(Qt::UserRole).toInt()); });
    // Selecting alone, as with the arrow keys, only shades; the time shown moves on a click or an
    // activation.
    connect(faults_, &QListWidget::itemSelectionChanged, this, [this] { shadeSelectedFaults(); });

    // What is plotted, chosen below the figures.
    auto* choosing = new QGridLayout;
    choosing->setContentsMargins(0, 4, 0, 0);
    choosing->setVerticalSpacing(4);
    auto* filterLabel = new QLabel(tr("Fil&ter:"), &side);
    filter_ = new QLineEdit(&side);
    filter_->setObjectName(QStringLiteral("RIDE_COLUMN_FILTER"));
    filter_->setPlaceholderText(tr("part of a column title"));
    filter_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filter_);
    choice_ = new QComboBox(&side);
    choice_->setObjectName(QStringLiteral("RIDE_COLUMN_CHOICE"));
    choice_->setMinimumContentsLength(10);
    // The width follows ten characters instead of the longest entry, so a long column title cannot
    // force the side pane wider.
    choice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    add_ = new QPushButton(tr("Add &Plot"), &side);
    add_->setObjectName(QStringLiteral("RIDE_ADD"));
    plotted_ = new QComboBox(&side);
    plotted_->setObjectName(QStringLiteral("RIDE_PLOTTED"));
    plotted_->setMinimumContentsLength(10);
    plotted_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    remove_ = new QPushButton(tr("Re&move"), &side);
    remove_->setObjectName(QStringLiteral("RIDE_REMOVE"));
    showAll_ = new QPushButton(tr("Sho&w All"), &side);
    showAll_->setObjectName(QStringLiteral("RIDE_SHOW_ALL"));
    showAll_->setToolTip(tr("The plots this kind of log starts with, over the whole log"));
    save_ = new QPushButton(tr("Save &Image…"), &side);
    save_->setObjectName(QStringLiteral("RIDE_SAVE_IMAGE"));
    choosing->addWidget(filterLabel, 0, 0);
    choosing->addWidget(filter_, 0, 1);
    // Both combo boxes span the label and field columns, which leaves the third column to Add Plot
    // and Remove, one under the other.
    choosing->addWidget(choice_, 1, 0, 1, 2);
    choosing->addWidget(add_, 1, 2);
    choosing->addWidget(plotted_, 2, 0, 1, 2);
    choosing->addWidget(remove_, 2, 2);
    auto* whole = new QHBoxLayout;
    whole->addWidget(showAll_);
    whole->addWidget(save_);
    choosing->addLayout(whole, 3, 0, 1, 3);
    choosing->setColumnStretch(1, 1);
    sideLayout->addLayout(choosing);

    // Every change of the text refills choice_, so Enter and Add Plot take the current entry of
    // the list already narrowed.
    connect(filter_, &QLineEdit::textChanged, this, [this] { fillColumnChoice(); });
    connect(filter_, &QLineEdit::returnPressed, this, [this] {
        // When no title matches, the list is empty and Enter does nothing, rather than asking for
        // a column with an empty name.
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
}

void RideView::buildPlotPane(QWidget& pane) {
    auto* paneLayout = new QVBoxLayout(&pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    plot_ = new QCustomPlot;
    plot_->setObjectName(QStringLiteral("RIDE_PLOT"));
    // The keys are handled in eventFilter only when the plot has the focus, which it can get by
    // click or by Tab.
    plot_->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouse moves arrive only while a button is held, and the values under the
    // mouse would not follow it.
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    // As wide as the page, never wider: without a width of its own the
    // page keeps it as wide as its heading was before it was wrapped, and
    // a scroll bar that comes hides its right end.
    plot_->setMinimumWidth(kLeastPlotWidth);
    // The plots share the height; each keeps a readable one, and what does
    // not fit scrolls.
    plotArea_ = new QScrollArea(&pane);
    plotArea_->setObjectName(QStringLiteral("RIDE_PLOT_AREA"));
    plotArea_->setWidgetResizable(true);
    plotArea_->setFrameShape(QFrame::NoFrame);
    // The scroll area stays out of the focus order, so that Tab reaches the plot itself and its
    // keys.
    plotArea_->setFocusPolicy(Qt::NoFocus);
    plotArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two thirds of the height one plot asks for: a need of 180 allows 120. A low window can so
    // shrink further, and the rest scrolls.
    plotArea_->setMinimumHeight(plot::minimumPlotsHeight(1, kLeastDataHeight) * 2 / 3);
    // The scroll area takes ownership here; until now the plot had no parent.
    plotArea_->setWidget(plot_);
    framePlot(*plot_, *plotArea_);
    paneLayout->addWidget(plotArea_, 1);
    values_ = new QLabel(&pane);
    values_->setObjectName(QStringLiteral("RIDE_VALUES"));
    values_->setWordWrap(true);
    values_->setToolTip(plotKeys());
    values_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two lines' room always, so that the plots do not jump as it fills.
    values_->setMinimumHeight(values_->fontMetrics().lineSpacing() * 2);
    values_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paneLayout->addWidget(values_);
    // This fires after every replot, whatever caused it, so the range is compared first.
    // timeRangeChanged may call showValuesAt, which queues another replot; without the comparison,
    // and without storing the range before the call, the two would keep calling each other.
    connect(plot_, &QCustomPlot::afterReplot, this, [this] {
        if (!data_) return;
        const auto range = ridePlot_->timeRange();
        if (range != lastRange_) {
            lastRange_ = range;
            timeRangeChanged();
        }
    });
}

// The order follows the page: figures, faults, the choosing controls row by row, and the plot
// last.
QList<QWidget*> RideView::tabChain() const {
    return {summary_, faults_, filter_, choice_, add_, plotted_, remove_, showAll_, save_, plot_};
}

void RideView::enableControls(bool on) {
    // The figures, the fault list and the plot are left as they are. The list's type is spelled
    // out because the members are pointers to different widget classes.
    for (QWidget* w : std::initializer_list<QWidget*>{filter_, choice_, add_, plotted_, remove_, showAll_, save_})
        w->setEnabled(on);
}

}  // namespace strovik::gui
