/*
 * Builds the main window from a panel file and runs the folder and selection commands behind it.
 * Loading goes in steps that rely on each other: the widgets are found, the buttons are tied to
 * methods by the names in the file, then the views, messages and ride reading are attached. The
 * commands change the catalogue in state_ first and then redraw the list, the counts and the pages
 * from it. Replacing the catalogue follows a fixed order: stop the background reading, scan, show
 * the rows, start reading again. Typed and dropped paths join that route through the event loop,
 * and the window's event filter handles drops and closing.
 */
#include "gui/main_panel.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUiLoader>
#include <QUrl>

#include "core/app/folder_scan.hpp"
#include "core/app/selection.hpp"
#include "core/text/messages.hpp"
#include "gui/book/book_filler.hpp"
#include "gui/busy_frame.hpp"
#include "gui/health/battery_page.hpp"
#include "gui/log_list.hpp"
#include "gui/ride/ride_view.hpp"
#include "gui/utf8_text.hpp"

namespace strovik::gui {

namespace {

// The commands a panel file must bind, each to at least one button.
constexpr std::array<std::string_view, 9> kCommandNames = {
    "browseButtonCb", "convertSingleCb",   "oneBigFileCb",     "QuitCmdCb",         "clearAllCb",
    "selectAllCb",    "selectAllChargeCb", "selectAllDriveCb", "clearSmallFilesCb",
};

// The dynamic property through which the panel file names a button's command.
constexpr const char* kCallbackProperty = "callback";

// A panel file that cannot be used ends the start-up without a word, so the
// loader's own complaints must not reach the console either.
class QuietLoading {
public:
    // The message handler belongs to the whole process, so the one found here is kept and put back
    // by the destructor. Copying is deleted because a second copy would restore it twice.
    QuietLoading() : previous_(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietLoading() { qInstallMessageHandler(previous_); }
    QuietLoading(const QuietLoading&) = delete;
    QuietLoading& operator=(const QuietLoading&) = delete;

private:
    QtMessageHandler previous_;
};

}  // namespace

std::optional<QString> droppedPath(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
    std::optional<QString> file;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir()) return info.absoluteFilePath();
        if (info.isFile() && !file) file = info.absoluteFilePath();
    }
    return file;
}

std::unique_ptr<MainPanel> MainPanel::load(const QString& panelFile, DialogLayer& dialogs) {
    // Declared first and so destroyed last: a panel given up half-way is also torn down while
    // messages are still silenced.
    const QuietLoading quiet;
    QFile file(panelFile);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    QUiLoader loader;
    std::unique_ptr<QWidget> window(loader.load(&file));
    if (!window) return nullptr;
    std::unique_ptr<MainPanel> panel(new MainPanel(std::move(window), dialogs));
    // A null return here destroys a panel whose later parts were never made, which is why the
    // destructor tests its pointers before using them.
    if (!panel->bindControls() || !panel->bindCommandButtons()) return nullptr;
    panel->attachViews();
    panel->setUpMessages();
    panel->setUpBook();
    panel->fitToScreen();
    return panel;
}

// hardware_concurrency may return 0 when the count is unknown; the max turns that into one job.
MainPanel::MainPanel(std::unique_ptr<QWidget> window, DialogLayer& dialogs)
    : window_(std::move(window)), dialogs_(dialogs), jobs_(std::max(1u, std::thread::hardware_concurrency())) {}

MainPanel::~MainPanel() {
    // Its reading ends before the window whose rows it fills goes.
    if (bookFiller_ != nullptr) bookFiller_->stop();
    // The stop request comes before the join, so that the wait is for a report told to end. A
    // std::thread still joinable when destroyed would terminate the program.
    if (reportToken_) reportToken_->stop();
    if (reportThread_.joinable()) reportThread_.join();
    // window_ is destroyed after this body, when other members are already gone. With the filter
    // still in place, events sent during that teardown would reach eventFilter on a half-destroyed
    // panel.
    if (window_) window_->removeEventFilter(this);
}

// Looks up each widget by object name and type, so a widget of the right name but the wrong class
// counts as missing. Nothing is connected until all are found.
bool MainPanel::bindControls() {
    QWidget* w = window_.get();
    folder_ = w->findChild<QLineEdit*>("PANEL_FOLDER");
    list_ = w->findChild<QTreeWidget*>("PANEL_LOGLIST");
    messages_ = w->findChild<QPlainTextEdit*>("PANEL_MESSAGES");
    messageLine_ = w->findChild<QLineEdit*>("PANEL_MESSAGES_LINE");
    messagesToggle_ = w->findChild<QToolButton*>("PANEL_MESSAGES_TOGGLE");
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
    convertSingle_ = w->findChild<QPushButton*>("PANEL_CONVERT_SINGLE");
    convertBatch_ = w->findChild<QPushButton*>("PANEL_ONE_BIG_FILE");
    auto* openFolder = w->findChild<QPushButton*>("PANEL_OPEN_OUTPUT");
    if (!folder_ || !list_ || !messages_ || !messageLine_ || !messagesToggle_ || !vin_ || !naming_ || !format_ ||
        !minSize_ || !fileCount_ || !tickedCount_ || !bookProgress_ || !progress || !progressText || !cancel_ ||
        !convertSingle_ || !convertBatch_ || !openFolder)
        return false;
    // The naming choice is the item's position: 0, 1 or 2.
    if (naming_->count() != 3 || format_->count() != 3) return false;
    // A build without .xlsx offers only the formats it writes.
    if (!kXlsxAvailable) format_->removeItem(static_cast<int>(OutputFormat::Xlsx));

    // Made before port_, which is handed the bare pointer to it.
    status_ = std::make_unique<RunStatusView>(RunStatusWidgets{progressText, progress, cancel_, openFolder});
    port_.emplace(PanelWidgets{w, messages_, status_.get()}, dialogs_);
    fileCount_->setText(fromUtf8(fileCountText(state_)));
    showTickedCount();

    w->installEventFilter(this);
    logList_ = new LogList(*list_);
    // The row carried by the signal is a catalogue index, not the position on screen, so a tick
    // reaches the right entry however the list is sorted.
    connect(logList_, &LogList::ticked, this, [this](std::size_t row, bool checked) {
        if (row >= state_.fileNameList.size()) return;
        state_.fileNameList[row].checked = checked;
        showTickedCount();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelRun(false); });
    // Connected only after the format list has its final items, so removing one above does not set
    // off a renaming.
    connect(format_, &QComboBox::currentIndexChanged, this, [this] { nameConversionsByFormat(); });
    // A path typed into the folder field lists that folder, as the folder
    // command would.
    connect(folder_, &QLineEdit::returnPressed, this, [this] {
        if (!openPathLater(folder_->text().trimmed()))
            status_->note(tr("%1 is neither a folder nor a log").arg(folder_->text().trimmed()));
    });
    return true;
}

// Ties each push button that has a callback property to the method it names, and succeeds only if
// every command got at least one button. Several buttons may share a command; buttons without the
// property are left alone, and an unknown name fails the whole load.
bool MainPanel::bindCommandButtons() {
    std::array<bool, kCommandNames.size()> bound{};
    for (QPushButton* button : window_->findChildren<QPushButton*>()) {
        const QVariant callback = button->property(kCallbackProperty);
        if (!callback.isValid()) continue;
        const QByteArray name = callback.toString().toUtf8();
        // The name is checked against the command list before the meta-object is asked, so a panel
        // file cannot reach other invokable methods of this class.
        const auto known = std::find(kCommandNames.begin(), kCommandNames.end(),
                                     std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
        if (known == kCommandNames.end()) return false;
        const int index = metaObject()->indexOfMethod(QMetaObject::normalizedSignature(name + "()"));
        if (index < 0) return false;
        const QMetaMethod method = metaObject()->method(index);
        // The direct connection runs the command inside the click, and the int return slot matches
        // the commands' declared return type; the value itself is dropped.
        connect(button, &QPushButton::clicked, this, [this, method] {
            int unused = 0;
            method.invoke(this, Qt::DirectConnection, Q_RETURN_ARG(int, unused));
        });
        // The distance from the start of the table is the command's slot: oneBigFileCb stands
        // third, so it sets bound[2].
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

// The two halves must come in pairs, since Qt stacks override cursors and each restore takes off
// one. busy_ is a plain flag, not a count.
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
        // Enabled again before the focus is handed back, because a disabled widget fails the test
        // below and would not get it. focusBefore_ is a QPointer and reads as null if its widget
        // has been deleted meanwhile.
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
    // Runs whatever came of the choice, which also restarts the reading stopped above.
    showCatalogue();
    return 0;
}

// The folder is copied into the queued call, so the caller's string may go. Qt drops the call if
// the panel is destroyed before it is delivered.
void MainPanel::openFolderLater(const QString& folder) {
    QMetaObject::invokeMethod(
        this, [this, folder] { openFolder(folder); }, Qt::QueuedConnection);
}

void MainPanel::openFolderLater(const QString& folder, const QString& logName) {
    QMetaObject::invokeMethod(
        this,
        [this, folder, logName] {
            // Called directly, not queued again, so the rows are in place before the search below.
            openFolder(folder);
            // The name as given first: two logs may differ in case alone.
            QTreeWidgetItem* found = nullptr;
            // With RIDE.LOG and ride.log both listed, asking for ride.log finds the second in the
            // exact pass. Only when that pass finds nothing does the first row differing in case
            // alone count.
            for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                for (int row = 0; row < list_->topLevelItemCount() && found == nullptr; ++row) {
                    QTreeWidgetItem* item = list_->topLevelItem(row);
                    if (item->text(LogList::kFileColumn).compare(logName, cs) == 0) found = item;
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

// True means that the path exists and a scan is queued, not that the log will be listed. For
// /stick/a.LOG the folder is /stick and the name to select a.LOG.
bool MainPanel::openPathLater(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return false;
    if (info.isDir())
        openFolderLater(info.absoluteFilePath());
    else
        openFolderLater(info.absolutePath(), info.fileName());
    return true;
}

void MainPanel::showSelectedRide() {
    // The list can be sorted by any column, so the current item is translated to its catalogue
    // index; -1, for no item, empties the ride page.
    const int row = logList_->catalogueIndex(list_->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= state_.fileNameList.size()) {
        rideView_->clear();
        return;
    }
    rideView_->showLog(state_, static_cast<std::size_t>(row));
}

void MainPanel::openFolder(const QString& folder) {
    // Tested here and not when the call was queued, because a command may have begun in between;
    // the request is then dropped.
    if (busy_) return;
    const BusyFrame frame([this](bool on) { setBusy(on); });
    bookFiller_->stop();
    port_->setLastLogFolder(folder);
    scanLogFolder(state_, toPath(folder), *port_);
    showCatalogue();
}

int MainPanel::QuitCmdCb() {
    emit quitRequested();
    return 0;
}

// This and the selection commands below change the ticks in state_ only, then copy them to the
// rows.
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
    // The size goes to the core as typed; no number is checked here.
    clearSmallFiles(state_, minSize_->text().toStdString());
    showCheckMarks();
    return 0;
}

// A folder listed anew starts clean: its list, its ride and Battery pages
// at their beginning, the status of no run.
void MainPanel::showCatalogue() {
    folder_->setText(fromPath(state_.exportFilePathName));
    if (rideView_ != nullptr) rideView_->clear();  // the list is made anew, with nothing selected
    logList_->showCatalogue(state_);
    status_->ready();
    if (!state_.namesNotLogNames.empty())
        port_->appendMessage(lines::namesNotLogNames(state_.namesNotLogNames), MessageKind::Problem);
    fileCount_->setText(fromUtf8(fileCountText(state_)));
    showTickedCount();
    // The list is complete; the figures follow as the logs are read.
    if (batteryPage_ != nullptr) batteryPage_->clear();
    // Started last, when the rows its figures go into exist and the pages have been cleared.
    bookFiller_->start(state_, jobs_);
}

void MainPanel::showCheckMarks() {
    logList_->showCheckMarks(state_);
    showTickedCount();
}

void MainPanel::showTickedCount() {
    const std::size_t listed = state_.fileNameList.size();
    // An empty list shows no text instead of "0 of 0 ticked".
    tickedCount_->setText(listed == 0 ? QString() : tr("%1 of %2 ticked").arg(checkedCount(state_)).arg(listed));
}

void MainPanel::setUpBook() {
    bookFiller_ = new BookFiller(this);
    connect(bookFiller_, &BookFiller::summaryRead, this, &MainPanel::showSummary);
    connect(bookFiller_, &BookFiller::progress, this, &MainPanel::showBookProgress);
    connect(bookFiller_, &BookFiller::failed, this,
            [this](const QString& why) { bookProgress_->setText(tr("The rides could not be read: %1").arg(why)); });
    // The Battery page is filled from the same reading of every log.
    connect(bookFiller_, &BookFiller::healthRead, this, [this](const std::vector<health::NamedHealth>& logs) {
        if (batteryPage_ != nullptr) batteryPage_->show(logs, state_.logsBeyondLimit);
    });
}

void MainPanel::showSummary(int row, const ride::RideSummary& summary) {
    // Guards against a row that the present catalogue does not have.
    if (row < 0 || static_cast<std::size_t>(row) >= state_.fileNameList.size()) return;
    const auto index = static_cast<std::size_t>(row);
    logList_->showSummary(index, summary, state_.fileNameList[index].kind);
}

void MainPanel::showBookProgress(int done, int total) {
    if (total == 0)
        bookProgress_->clear();
    else if (done < total)
        bookProgress_->setText(tr("Reading the rides: %1 of %2 logs").arg(done).arg(total));
    else
        bookProgress_->setText(tr("Rides read: %n log(s)", nullptr, total));
}

// A folder, or a log (its folder, with the log selected), dropped anywhere
// on the window opens as if chosen.
bool MainPanel::handleDrag(QEvent* event) {
    // Qt derives the drag-enter and drag-move events from QDropEvent, so the cast holds for all
    // three types that eventFilter passes in.
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<QString> path = busy_ ? std::nullopt : droppedPath(drop->mimeData());
    if (!path) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // Entering and moving only signal acceptance; the path is opened on the drop itself.
    if (event->type() == QEvent::Drop) openPathLater(*path);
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
                // Both steps are needed: ignoring the event keeps the window open, and returning
                // true stops the window from handling it and accepting it after all.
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
