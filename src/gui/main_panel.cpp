#include "gui/main_panel.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QStyle>
#include <QThread>
#include <QTreeWidget>
#include <QUiLoader>
#include <QUrl>

#include "core/app/conversion_run.hpp"
#include "core/app/folder_scan.hpp"
#include "core/text/messages.hpp"
#include "core/app/selection.hpp"
#include "core/ride/figure_text.hpp"
#include "core/ride/ride_book.hpp"
#include "gui/book/book_filler.hpp"
#include "gui/busy_frame.hpp"
#include "gui/health/battery_page.hpp"
#include "gui/list_ticking.hpp"
#include "gui/ride/ride_view.hpp"

namespace strovik::gui {

namespace {

// The commands a panel file must bind, each to at least one button.
constexpr std::array<std::string_view, 9> kCommandNames = {
    "browseButtonCb", "convertSingleCb",   "oneBigFileCb",     "QuitCmdCb",         "clearAllCb",
    "selectAllCb",    "selectAllChargeCb", "selectAllDriveCb", "clearSmallFilesCb",
};

// The ride's least height before it scrolls inside the window.
constexpr int kRideMinimumHeight = 250;

// The dynamic property through which the panel file names a button's command.
constexpr const char* kCallbackProperty = "callback";

// A panel file that cannot be used ends the start-up without a word, so the
// loader's own complaints must not reach the console either.
class QuietLoading {
public:
    QuietLoading() : previous_(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietLoading() { qInstallMessageHandler(previous_); }
    QuietLoading(const QuietLoading&) = delete;
    QuietLoading& operator=(const QuietLoading&) = delete;

private:
    QtMessageHandler previous_;
};

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Columns of the list after the check mark and label.
enum BookColumn : int { kFileColumn = 1, kDurationColumn, kDistanceColumn, kEnergyColumn, kFaultsColumn };

// The item's place in the catalogue, which the list's own order may not be
// once a column is sorted.
constexpr int kCatalogueRole = Qt::UserRole + 1;

// A row of the list, sorted by the column clicked: the label column by
// the catalogue's own order (date and time, then the size text), figures
// as numbers, a row without a figure before every row with one.
class LogItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        switch (column) {
            case 0:
                return data(0, kCatalogueRole).toInt() < other.data(0, kCatalogueRole).toInt();
            case kDurationColumn: {
                // "h:mm:ss" with as many hour digits as it takes.
                const QString a = text(column);
                const QString b = other.text(column);
                return a.size() != b.size() ? a.size() < b.size() : a < b;
            }
            case kDistanceColumn:
            case kEnergyColumn:
                return number(*this, column) < number(other, column);
            default:
                return QTreeWidgetItem::operator<(other);
        }
    }

private:
    static double number(const QTreeWidgetItem& item, int column) {
        bool ok = false;
        const double value = item.text(column).toDouble(&ok);
        return ok ? value : -std::numeric_limits<double>::infinity();
    }
};

}  // namespace

std::optional<QString> droppedFolder(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir()) return info.absoluteFilePath();
    }
    return std::nullopt;
}

std::unique_ptr<MainPanel> MainPanel::load(const QString& panelFile, DialogLayer& dialogs) {
    const QuietLoading quiet;
    QFile file(panelFile);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    QUiLoader loader;
    std::unique_ptr<QWidget> window(loader.load(&file));
    if (!window) return nullptr;
    std::unique_ptr<MainPanel> panel(new MainPanel(std::move(window), dialogs));
    if (!panel->bindControls() || !panel->bindCommandButtons()) return nullptr;
    panel->attachRideView();
    panel->setUpBook();
    panel->fitToScreen();
    return panel;
}

MainPanel::MainPanel(std::unique_ptr<QWidget> window, DialogLayer& dialogs)
    : window_(std::move(window)), dialogs_(dialogs), jobs_(std::max(1u, std::thread::hardware_concurrency())) {}

MainPanel::~MainPanel() {
    // Its reading ends before the window whose rows it fills goes.
    if (bookFiller_ != nullptr) bookFiller_->stop();
    if (window_) window_->removeEventFilter(this);
}

bool MainPanel::bindControls() {
    QWidget* w = window_.get();
    folder_ = w->findChild<QLineEdit*>("PANEL_FOLDER");
    list_ = w->findChild<QTreeWidget*>("PANEL_LOGLIST");
    messages_ = w->findChild<QPlainTextEdit*>("PANEL_MESSAGES");
    vin_ = w->findChild<QLineEdit*>("PANEL_VIN");
    naming_ = w->findChild<QComboBox*>("PANEL_NAMING");
    format_ = w->findChild<QComboBox*>("PANEL_FORMAT");
    minSize_ = w->findChild<QLineEdit*>("PANEL_MINSIZE");
    fileCount_ = w->findChild<QLineEdit*>("PANEL_FILECOUNT");
    tickedCount_ = w->findChild<QLabel*>("PANEL_TICKED_COUNT");
    bookProgress_ = w->findChild<QLabel*>("PANEL_BOOK_PROGRESS");
    auto* progress = w->findChild<QProgressBar*>("PANEL_PROGRESS");
    auto* progressText = w->findChild<QLabel*>("PANEL_PROGRESS_TEXT");
    cancel_ = w->findChild<QPushButton*>("PANEL_CANCEL");
    auto* openFolder = w->findChild<QPushButton*>("PANEL_OPEN_OUTPUT");
    if (!folder_ || !list_ || !messages_ || !vin_ || !naming_ || !format_ || !minSize_ || !fileCount_ ||
        !tickedCount_ || !bookProgress_ || !progress || !progressText || !cancel_ || !openFolder)
        return false;
    // The naming choice is the item's position: 0, 1 or 2.
    if (naming_->count() != 3 || format_->count() != 3) return false;
    // A build without .xlsx offers only the formats it writes.
    if (!kXlsxAvailable) format_->removeItem(static_cast<int>(OutputFormat::Xlsx));

    status_ = std::make_unique<RunStatusView>(RunStatusWidgets{progressText, progress, cancel_, openFolder});
    port_.emplace(PanelWidgets{w, messages_, status_.get()}, dialogs_);
    fileCount_->setText(fromUtf8(fileCountText(state_)));
    showTickedCount();

    w->installEventFilter(this);
    new ListTicking(list_);
    connect(list_, &QTreeWidget::itemChanged, this, &MainPanel::takeCheckMark);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelRun(false); });
    return true;
}

bool MainPanel::bindCommandButtons() {
    std::array<bool, kCommandNames.size()> bound{};
    for (QPushButton* button : window_->findChildren<QPushButton*>()) {
        const QVariant callback = button->property(kCallbackProperty);
        if (!callback.isValid()) continue;
        const QByteArray name = callback.toString().toUtf8();
        const auto known = std::find(kCommandNames.begin(), kCommandNames.end(),
                                     std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
        if (known == kCommandNames.end()) return false;
        const int index = metaObject()->indexOfMethod(QMetaObject::normalizedSignature(name + "()"));
        if (index < 0) return false;
        const QMetaMethod method = metaObject()->method(index);
        connect(button, &QPushButton::clicked, this, [this, method] {
            int unused = 0;
            method.invoke(this, Qt::DirectConnection, Q_RETURN_ARG(int, unused));
        });
        bound[static_cast<std::size_t>(known - kCommandNames.begin())] = true;
        commandButtons_.push_back(button);
    }
    return std::all_of(bound.begin(), bound.end(), [](bool b) { return b; });
}

void MainPanel::setControls(std::int8_t dim) {
    const bool enabled = dim == 0;
    for (QPushButton* button : commandButtons_) button->setEnabled(enabled);
    vin_->setEnabled(enabled);
    naming_->setEnabled(enabled);
    format_->setEnabled(enabled);
}

void MainPanel::setBusy(bool on) {
    if (on) {
        busy_ = true;
        // Dimming the button that was clicked sends the focus elsewhere
        // (the folder field, as often as not); it comes back afterwards.
        focusBefore_ = window_->focusWidget();
        setControls(1);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
        setControls(0);
        busy_ = false;
        if (focusBefore_ && focusBefore_->isEnabled() && focusBefore_->isVisible())
            focusBefore_->setFocus(Qt::OtherFocusReason);
        focusBefore_.clear();
    }
}

int MainPanel::browseButtonCb() {
    const BusyFrame frame([this](bool on) { setBusy(on); });
    bookFiller_->stop();  // its logs are about to go
    chooseAndScanFolder(state_, *port_);
    showCatalogue();
    return 0;
}

void MainPanel::openFolderLater(const QString& folder) {
    QMetaObject::invokeMethod(
        this, [this, folder] { openFolder(folder); }, Qt::QueuedConnection);
}

void MainPanel::openFolderLater(const QString& folder, const QString& logName) {
    QMetaObject::invokeMethod(
        this,
        [this, folder, logName] {
            openFolder(folder);
            // The name as given first: two logs may differ in case alone.
            QTreeWidgetItem* found = nullptr;
            for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                for (int row = 0; row < list_->topLevelItemCount() && found == nullptr; ++row) {
                    QTreeWidgetItem* item = list_->topLevelItem(row);
                    if (item->text(kFileColumn).compare(logName, cs) == 0) found = item;
                }
                if (found != nullptr) break;
            }
            if (found != nullptr)
                list_->setCurrentItem(found);
            else
                status_->note(tr("%1 is not among the logs listed from %2").arg(logName, folder));
        },
        Qt::QueuedConnection);
}

// The ride shows below the list, above the messages, in the panel's
// splitter; selecting a log (not ticking it) shows its ride. On a screen
// too low for all of it the ride scrolls rather than being squeezed.
void MainPanel::attachRideView() {
    auto* splitter = window_->findChild<QSplitter*>(QStringLiteral("panelSplitter"));
    rideView_ = new RideView;
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("RIDE_AREA"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(rideView_);
    rideView_->setMinimumHeight(kRideMinimumHeight);
    if (splitter != nullptr) {
        splitter->insertWidget(1, area);
        // The plots take what the window gains; list and messages keep their room.
        for (int i = 0; i < splitter->count(); ++i) splitter->setStretchFactor(i, i == 1 ? 1 : 0);
    } else if (window_->layout() != nullptr) {
        window_->layout()->addWidget(area);
    }
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showSelectedRide(); });
    // The battery's health beside the ride; a point clicked there shows its log's ride.
    batteryPage_ = new BatteryPage;
    QTabWidget* pages = placeBesideRideView(*area, *batteryPage_);
    connect(batteryPage_, &BatteryPage::logChosen, this, [this, pages, area](int row) {
        if (row >= 0 && static_cast<std::size_t>(row) < items_.size())
            list_->setCurrentItem(items_[static_cast<std::size_t>(row)]);
        pages->setCurrentWidget(area);
    });
    orderTabs();
}

// Tab goes through every control once, top to bottom and left to right,
// into the ride's controls and out of them again; no table or list keeps it.
void MainPanel::orderTabs() {
    QList<QWidget*> chain;
    for (const char* name : {"PANEL_BROWSE", "PANEL_LOGLIST", "PANEL_SELECT_ALL", "PANEL_CLEAR_ALL",
                             "PANEL_SELECT_DRIVE", "PANEL_SELECT_CHARGE", "PANEL_CLEAR_SMALL", "PANEL_MINSIZE",
                             "PANEL_VIN", "PANEL_NAMING", "PANEL_FORMAT", "PANEL_CONVERT_SINGLE", "PANEL_ONE_BIG_FILE"})
        if (auto* w = window_->findChild<QWidget*>(QLatin1String(name))) chain << w;
    chain << rideView_->tabChain();
    for (const char* name : {"PANEL_MESSAGES", "PANEL_OPEN_OUTPUT", "PANEL_CANCEL", "PANEL_QUIT"})
        if (auto* w = window_->findChild<QWidget*>(QLatin1String(name))) chain << w;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
    for (auto* view : window_->findChildren<QAbstractItemView*>()) view->setTabKeyNavigation(false);
    messages_->setTabChangesFocus(true);
}

// At most nine tenths of the screen's free area, in its middle, whatever
// the scale factor; the layout's least size where that is less.
void MainPanel::fitToScreen() {
    const QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect free = screen->availableGeometry();
    const QSize size = QSize(free.width() * 9 / 10, free.height() * 9 / 10).expandedTo(window_->minimumSizeHint());
    window_->resize(size);
    window_->move(free.topLeft() + QPoint((free.width() - size.width()) / 2, (free.height() - size.height()) / 2));
    // The list and the messages at the room they need; the ride has the rest.
    if (auto* splitter = window_->findChild<QSplitter*>(QStringLiteral("panelSplitter"))) {
        const int upper = splitter->widget(0)->minimumSizeHint().height();
        const int messages = splitter->widget(2)->minimumSizeHint().height();
        splitter->setSizes({upper, std::max(1, size.height() - upper - messages), messages});
    }
}

int MainPanel::catalogueIndex(const QTreeWidgetItem* item) const {
    if (item == nullptr) return -1;
    bool ok = false;
    const int index = item->data(0, kCatalogueRole).toInt(&ok);
    return ok && index >= 0 && static_cast<std::size_t>(index) < state_.fileNameList.size() ? index : -1;
}

void MainPanel::showSelectedRide() {
    const int row = catalogueIndex(list_->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= state_.fileNameList.size()) {
        rideView_->clear();
        return;
    }
    rideView_->showLog(state_, static_cast<std::size_t>(row));
}

void MainPanel::openFolder(const QString& folder) {
    if (busy_) return;
    const BusyFrame frame([this](bool on) { setBusy(on); });
    bookFiller_->stop();
    scanLogFolder(state_, toPath(folder), *port_);
    showCatalogue();
}

int MainPanel::convertSingleCb() {
    convert(false);
    return 0;
}

int MainPanel::oneBigFileCb() {
    convert(true);
    return 0;
}

void MainPanel::convert(bool batchMode) {
    {
        const BusyFrame frame([this](bool on) { setBusy(on); });
        runConversion(batchMode);
    }
    if (quitAfterRun_) QuitCmdCb();
}

void MainPanel::runConversion(bool batchMode) {
    ConversionOptions options;
    options.vinText = vin_->text().toStdString();
    options.naming = static_cast<std::uint8_t>(std::clamp(naming_->currentIndex(), 0, 2));
    options.jobs = jobs_;
    options.format = static_cast<OutputFormat>(std::clamp(format_->currentIndex(), 0, format_->count() - 1));
    // The check list stays live during the run; the run works on its own
    // copy, so marks changed meanwhile count from the next command on.
    AppState work = state_;

    RunResult result;
    QString failure;
    ReadToken token;
    port_->beginRun(token);
    converting_ = &token;
    // The ride book waits: the conversion has the cores to itself.
    bookFiller_->hold(true);
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            result = processFiles(work, *port_, batchMode, options, token);
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }));
    // Wait in an event loop: the window repaints, Cancel can be clicked,
    // and the worker's calls to the port get run.
    QEventLoop waiting;
    connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    waiting.exec();
    worker->wait();
    converting_ = nullptr;
    port_->endRun();
    bookFiller_->hold(false);

    status_->finished(result, batchMode, options.format);
    if (!failure.isEmpty()) dialogs_.showMessage(window_.get(), tr("Conversion Error"), failure);
}

void MainPanel::cancelRun(bool thenQuit) {
    if (converting_ == nullptr) return;
    converting_->stop();
    status_->cancelling(thenQuit);
}

// The close box during a run: the run would go on writing with no window
// to show it or stop it, so a person is asked whether to cancel it first.
// The window goes once the run is over (the command then ends with quit).
void MainPanel::closeDuringRun() {
    if (quitAfterRun_) return;  // asked already
    const bool quit = dialogs_.ask(window_.get(), tr("Conversion Running"),
                                   tr("A conversion is running. Cancel it and quit Strovik?"),
                                   tr("Cancel Conversion and &Quit"), tr("&Keep Converting"));
    if (!quit) return;
    quitAfterRun_ = true;
    cancelRun(true);
}

int MainPanel::QuitCmdCb() {
    emit quitRequested();
    return 0;
}

int MainPanel::clearAllCb() {
    clearAll(state_);
    showCheckMarks();
    return 0;
}

int MainPanel::selectAllCb() {
    selectAll(state_);
    showCheckMarks();
    return 0;
}

int MainPanel::selectAllChargeCb() {
    selectAllCharge(state_);
    showCheckMarks();
    return 0;
}

int MainPanel::selectAllDriveCb() {
    selectAllDrive(state_);
    showCheckMarks();
    return 0;
}

int MainPanel::clearSmallFilesCb() {
    clearSmallFiles(state_, minSize_->text().toStdString());
    showCheckMarks();
    return 0;
}

void MainPanel::showCatalogue() {
    folder_->setText(fromPath(state_.exportFilePathName));
    if (rideView_ != nullptr) rideView_->clear();  // the list is made anew, with nothing selected
    {
        const QSignalBlocker quiet(list_);
        list_->clear();
        items_.clear();
        items_.reserve(state_.fileNameList.size());
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(state_.fileNameList.size()));
        for (const LogFileEntry& entry : state_.fileNameList) {
            // The name as on disk: two logs whose names differ in case alone
            // are two rows, each with its own name.
            auto* item = new LogItem({fromUtf8(entry.label()), fromPath(entry.diskName)});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, entry.checked ? Qt::Checked : Qt::Unchecked);
            item->setData(0, Qt::UserRole, fromUtf8(entry.fileName));
            item->setData(0, kCatalogueRole, static_cast<int>(items_.size()));
            items_.push_back(item);
            items.push_back(item);
        }
        list_->addTopLevelItems(items);
    }
    if (!state_.namesNotLogNames.empty())
        port_->appendMessage(lines::namesNotLogNames(state_.namesNotLogNames), MessageKind::Problem);
    fileCount_->setText(fromUtf8(fileCountText(state_)));
    showTickedCount();
    // The list is complete; the figures follow as the logs are read.
    if (batteryPage_ != nullptr) batteryPage_->clear();
    bookFiller_->start(state_, jobs_);
}

void MainPanel::showCheckMarks() {
    const QSignalBlocker quiet(list_);
    const std::size_t count = std::min(items_.size(), state_.fileNameList.size());
    for (std::size_t i = 0; i < count; ++i)
        items_[i]->setCheckState(0, state_.fileNameList[i].checked ? Qt::Checked : Qt::Unchecked);
    showTickedCount();
}

void MainPanel::showTickedCount() {
    const std::size_t listed = state_.fileNameList.size();
    tickedCount_->setText(listed == 0 ? QString() : tr("%1 of %2 ticked").arg(checkedCount(state_)).arg(listed));
}

void MainPanel::takeCheckMark(QTreeWidgetItem* item, int column) {
    if (column != 0) return;
    const int row = catalogueIndex(item);
    if (row < 0) return;
    state_.fileNameList[static_cast<std::size_t>(row)].checked = item->checkState(0) == Qt::Checked;
    showTickedCount();
}

void MainPanel::setUpBook() {
    bookFiller_ = new BookFiller(this);
    if (list_->columnCount() < kFaultsColumn + 1) list_->setColumnCount(kFaultsColumn + 1);
    // Widths from the texts they hold, not from the rows: measuring 2048
    // rows on every change would cost more than the rows themselves.
    const QFontMetrics metrics(list_->font());
    const int check = list_->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 16;
    list_->setColumnWidth(
        0, check + metrics.horizontalAdvance(QStringLiteral("DRV  2000-01-01 00:00:00   0000000000 bytes")));
    list_->setColumnWidth(kFileColumn, metrics.horizontalAdvance(QStringLiteral("00000000.DRV")) + 16);
    list_->setColumnWidth(kDurationColumn, metrics.horizontalAdvance(QStringLiteral("00:00:00")) + 24);
    list_->setColumnWidth(kDistanceColumn, metrics.horizontalAdvance(tr("Distance (mi)")) + 16);
    list_->setColumnWidth(kEnergyColumn, metrics.horizontalAdvance(tr("Energy (kWh)")) + 16);
    list_->header()->setStretchLastSection(true);
    list_->setSortingEnabled(true);
    list_->sortByColumn(0, Qt::AscendingOrder);

    connect(bookFiller_, &BookFiller::summaryRead, this, &MainPanel::showSummary);
    connect(bookFiller_, &BookFiller::progress, this, &MainPanel::showBookProgress);
    // The Battery page is filled from the same reading of every log.
    connect(bookFiller_, &BookFiller::healthRead, this, [this](const std::vector<health::NamedHealth>& logs) {
        if (batteryPage_ != nullptr) batteryPage_->show(logs);
    });
}

void MainPanel::showSummary(int row, const ride::RideSummary& summary) {
    if (row < 0 || static_cast<std::size_t>(row) >= items_.size()) return;
    QTreeWidgetItem* item = items_[static_cast<std::size_t>(row)];
    const QSignalBlocker quiet(list_);  // no check mark changed
    item->setText(kDurationColumn,
                  summary.durationSeconds ? fromUtf8(ride::durationText(*summary.durationSeconds)) : QString());
    // A charge shows the energy that went in, and no distance.
    const bool charge = static_cast<std::size_t>(row) < state_.fileNameList.size() &&
                        state_.fileNameList[static_cast<std::size_t>(row)].kind == LogKind::Charge;
    const ride::RideSummary shown = ride::figuresOf(summary, charge ? ride::RideKind::Charge : ride::RideKind::Ride);
    item->setText(kDistanceColumn, fromUtf8(shown.distance));
    item->setText(kEnergyColumn, fromUtf8(charge ? shown.energyCharged : shown.energy));
    for (int c : {kDurationColumn, kDistanceColumn, kEnergyColumn})
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    QStringList shortNames;
    QStringList entries;
    for (const ride::FaultName& fault : summary.faults) {
        entries << fromUtf8(fault.text());
        shortNames << fromUtf8(std::string(fault.display));
    }
    QString faults = shortNames.join(QStringLiteral(", "));
    if (summary.end == LogOutcome::Damaged || summary.end == LogOutcome::CannotOpen)
        faults = QStringLiteral("[%1] %2").arg(QString::fromLatin1(ride::resultText(summary.end)), faults).trimmed();
    item->setText(kFaultsColumn, faults);
    item->setToolTip(kFaultsColumn, entries.join(QLatin1Char('\n')));
}

void MainPanel::showBookProgress(int done, int total) {
    if (total == 0)
        bookProgress_->clear();
    else if (done < total)
        bookProgress_->setText(tr("Reading the rides: %1 of %2 logs").arg(done).arg(total));
    else
        bookProgress_->setText(tr("Rides read: %n log(s)", nullptr, total));
}

bool MainPanel::handleDrag(QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<QString> folder = busy_ ? std::nullopt : droppedFolder(drop->mimeData());
    if (!folder) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) openFolderLater(*folder);
    return true;
}

bool MainPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_.get()) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return handleDrag(event);
        case QEvent::Close:
            // The window's close box quits like the quit command; during a
            // run only once the run is cancelled, and not in the middle of
            // any other command.
            if (converting_ != nullptr) closeDuringRun();
            if (busy_) {
                event->ignore();
                return true;
            }
            QuitCmdCb();
            return false;
        default:
            return false;
    }
}

}  // namespace strovik::gui
