// Where the panel's parts go: the list at full height beside the views
// (Ride, Battery) that take the rest of the window, the messages folded to
// one line below them, the window fitted to the screen.

#include <algorithm>

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>

#include "gui/health/battery_page.hpp"
#include "gui/log_list.hpp"
#include "gui/main_panel.hpp"
#include "gui/ride/ride_view.hpp"

namespace strovik::gui {

namespace {

// The list's share of a wide window; it never takes less than its controls need.
constexpr double kListShare = 0.34;
constexpr int kListWidest = 560;
// Lines of messages shown when they open.
constexpr int kMessageLines = 6;

QSplitter* splitterOf(const QWidget& window, const char* name) {
    return window.findChild<QSplitter*>(QLatin1String(name));
}

}  // namespace

// The views stand beside the list, where a person looks; selecting a log
// (not ticking it) shows its ride, a point of the Battery page its log.
void MainPanel::attachViews() {
    rideView_ = new RideView;
    batteryPage_ = new BatteryPage;
    if (QSplitter* work = splitterOf(*window_, "workSplitter")) {
        work->addWidget(rideView_);
        // The views take what the window gains; the list keeps its width.
        work->setStretchFactor(0, 0);
        work->setStretchFactor(1, 1);
    } else if (window_->layout() != nullptr) {
        window_->layout()->addWidget(rideView_);
    }
    pages_ = placeBesideRideView(*rideView_, *batteryPage_);
    pages_->setObjectName(QStringLiteral("PANEL_PAGES"));
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showSelectedRide(); });
    connect(batteryPage_, &BatteryPage::reportAsked, this, [this] { writeBatteryReport(); });
    connect(batteryPage_, &BatteryPage::logChosen, this, [this](int row) {
        if (QTreeWidgetItem* item = row >= 0 ? logList_->itemOf(static_cast<std::size_t>(row)) : nullptr)
            list_->setCurrentItem(item);
        pages_->setCurrentWidget(rideView_);
    });
    orderTabs();
}

// The messages are one line (the latest) until one arrives or a person
// opens them; then they take a few lines below the views.
void MainPanel::setUpMessages() {
    messages_->hide();
    connect(messagesToggle_, &QToolButton::toggled, this, [this](bool open) { openMessages(open); });
    connect(messages_, &QPlainTextEdit::textChanged, this, [this] {
        QString latest;
        for (QTextBlock block = messages_->document()->lastBlock(); block.isValid() && latest.isEmpty();
             block = block.previous())
            latest = block.text().trimmed();
        messageLine_->setText(latest);
        messageLine_->setCursorPosition(0);
        if (!latest.isEmpty()) messagesToggle_->setChecked(true);
    });
    openMessages(false);
}

void MainPanel::openMessages(bool open) {
    messagesToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    messages_->setVisible(open);
    QWidget* pane = messages_->parentWidget();
    QSplitter* splitter = splitterOf(*window_, "panelSplitter");
    if (pane == nullptr || splitter == nullptr) return;
    const int line = messagesToggle_->sizeHint().height();
    pane->setMaximumHeight(open ? QWIDGETSIZE_MAX : line);
    const int total = splitter->height();
    const int wanted = open ? line + messages_->fontMetrics().lineSpacing() * kMessageLines + 12 : line;
    splitter->setSizes({std::max(1, total - wanted), wanted});
}

// Tab goes through every control once, the list and its commands, then
// the views, then the messages and the run's buttons; no table or list
// keeps it.
void MainPanel::orderTabs() {
    QList<QWidget*> chain;
    for (const char* name : {"PANEL_FOLDER", "PANEL_BROWSE", "PANEL_LOGLIST", "PANEL_SELECT_ALL", "PANEL_CLEAR_ALL",
                             "PANEL_SELECT_DRIVE", "PANEL_SELECT_CHARGE", "PANEL_CLEAR_SMALL", "PANEL_MINSIZE",
                             "PANEL_VIN", "PANEL_NAMING", "PANEL_FORMAT", "PANEL_CONVERT_SINGLE", "PANEL_ONE_BIG_FILE"})
        if (auto* w = window_->findChild<QWidget*>(QLatin1String(name))) chain << w;
    chain << rideView_->tabChain();
    for (const char* name :
         {"PANEL_MESSAGES_TOGGLE", "PANEL_MESSAGES", "PANEL_OPEN_OUTPUT", "PANEL_CANCEL", "PANEL_QUIT"})
        if (auto* w = window_->findChild<QWidget*>(QLatin1String(name))) chain << w;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
    for (auto* view : window_->findChildren<QAbstractItemView*>()) view->setTabKeyNavigation(false);
    messages_->setTabChangesFocus(true);
}

// At most nine tenths of the screen's free area, in its middle, whatever
// the scale factor; never more than the free area, frame included.
void MainPanel::fitToScreen() {
    const QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect free = screen->availableGeometry();
    const QSize size = QSize(free.width() * 9 / 10, free.height() * 9 / 10).expandedTo(window_->minimumSizeHint());
    window_->resize(size.boundedTo(free.size()));
    window_->move(free.topLeft() +
                  QPoint((free.width() - window_->width()) / 2, (free.height() - window_->height()) / 2));
    if (window_->layout() != nullptr) window_->layout()->activate();
    // The list as wide as its controls need, up to a third of the window;
    // the views have the rest.
    if (QSplitter* work = splitterOf(*window_, "workSplitter")) {
        const int least = work->widget(0)->minimumSizeHint().width();
        const int list = std::max(least, std::min(kListWidest, static_cast<int>(window_->width() * kListShare)));
        work->setSizes({list, std::max(1, window_->width() - list)});
    }
    openMessages(messagesToggle_->isChecked());
}

}  // namespace strovik::gui
