#pragma once
// The main window: the panel loaded from its file, its controls bound to the
// commands by the callback names the panel file gives its buttons, and the
// application state the commands work on. All decisions are the core's; this
// class moves values between the controls and the core.
//
// Its parts by job: main_panel.cpp loads the panel and runs the folder and
// selection commands, main_panel_run.cpp the conversion, main_panel_layout.cpp
// puts the views beside the list and fits the window to the screen; the
// list's rows are LogList's.

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/catalogue/app_state.hpp"
#include "core/log/read_token.hpp"
#include "gui/dialog_layer.hpp"
#include "gui/panel_port.hpp"
#include "gui/run_status.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace strovik::ride {
struct RideSummary;
}

namespace strovik::gui {

class BatteryPage;
class BookFiller;
class LogList;
class RideView;

class MainPanel final : public QObject {
    Q_OBJECT

public:
    // Loads the panel file. Null when it is missing or unreadable, or when a
    // control, or a button for one of the commands, is not in it.
    static std::unique_ptr<MainPanel> load(const QString& panelFile, DialogLayer& dialogs);
    ~MainPanel() override;

    QWidget* window() const { return window_.get(); }
    const AppState& state() const { return state_; }
    bool busy() const { return busy_; }

    // 1 dims, 0 undims the command buttons, the VIN entry and the naming
    // choice; nothing else.
    void setControls(std::int8_t dim);

    // Files the conversion commands convert at once (see
    // ConversionOptions::jobs); by default one per core, as the command-line
    // tool does. The output is the same for any count.
    void setJobs(unsigned jobs) { jobs_ = jobs; }
    unsigned jobs() const { return jobs_; }

    // Scans folder as if it had been picked with the folder command; for a
    // folder dropped on the window and the one named at start-up. Runs from
    // the event loop, after the caller has returned.
    void openFolderLater(const QString& folder);
    // The same, then selects the log named `logName` (case ignored) so
    // that its ride shows.
    void openFolderLater(const QString& folder, const QString& logName);
    // A folder, or a log (its folder listed and the log selected), as a
    // path typed or dropped; false when it names neither.
    bool openPathLater(const QString& path);

    // The ride of the log selected in the list.
    RideView* rideView() const { return rideView_; }
    // Fills the list's summary columns after every scan.
    BookFiller* bookFiller() const { return bookFiller_; }
    // How the listed stick's battery ages, beside the ride.
    BatteryPage* batteryPage() const { return batteryPage_; }
    // The Ride and Battery pages.
    QTabWidget* pages() const { return pages_; }

    // The commands, found by these names from the panel file's buttons.
    // Each runs to its end and returns 0.
    Q_INVOKABLE int browseButtonCb();
    Q_INVOKABLE int convertSingleCb();
    Q_INVOKABLE int oneBigFileCb();
    Q_INVOKABLE int QuitCmdCb();
    Q_INVOKABLE int clearAllCb();
    Q_INVOKABLE int selectAllCb();
    Q_INVOKABLE int selectAllChargeCb();
    Q_INVOKABLE int selectAllDriveCb();
    Q_INVOKABLE int clearSmallFilesCb();

signals:
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainPanel(std::unique_ptr<QWidget> window, DialogLayer& dialogs);
    bool bindControls();
    bool bindCommandButtons();

    void setBusy(bool on);
    void openFolder(const QString& folder);
    void convert(bool batchMode);
    void runConversion(bool batchMode);
    void cancelRun(bool thenQuit);
    void closeDuringRun();
    void nameConversionsByFormat();
    void showCatalogue();
    void showCheckMarks();
    void showTickedCount();
    void setUpBook();
    void showSummary(int row, const ride::RideSummary& summary);
    void showBookProgress(int done, int total);
    bool handleDrag(QEvent* event);
    void attachViews();
    void setUpMessages();
    void openMessages(bool open);
    void orderTabs();
    void fitToScreen();
    void showSelectedRide();
    // "Battery Report…": the stick's report made off this thread, then
    // named, written and opened (main_panel_report.cpp).
    void writeBatteryReport();
    void saveBatteryReport(const std::string& page, const QString& proposedName);

    std::unique_ptr<QWidget> window_;
    DialogLayer& dialogs_;
    // The report being made, and what stops it (the window closing).
    std::thread reportThread_;
    std::shared_ptr<ReadToken> reportToken_;
    std::unique_ptr<RunStatusView> status_;
    std::optional<PanelPort> port_;
    AppState state_;
    bool busy_ = false;
    // Set while a conversion runs on its worker thread: its token.
    ReadToken* converting_ = nullptr;
    // The window was closed during a run and goes once the run is over.
    bool quitAfterRun_ = false;
    unsigned jobs_;
    // Where the keyboard focus was when the current command began.
    QPointer<QWidget> focusBefore_;

    QLineEdit* folder_ = nullptr;
    // The logs, one row each: check mark and label, then the file name and
    // a few figures of its ride book line.
    QTreeWidget* list_ = nullptr;
    LogList* logList_ = nullptr;  // owned by the list
    QPlainTextEdit* messages_ = nullptr;
    QLineEdit* messageLine_ = nullptr;
    QToolButton* messagesToggle_ = nullptr;
    QLineEdit* vin_ = nullptr;
    QComboBox* naming_ = nullptr;
    QComboBox* format_ = nullptr;  // the item's position is the OutputFormat
    QLineEdit* minSize_ = nullptr;
    QLineEdit* fileCount_ = nullptr;
    QLabel* tickedCount_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* convertSingle_ = nullptr;
    QPushButton* convertBatch_ = nullptr;
    QTabWidget* pages_ = nullptr;         // owned by the window
    RideView* rideView_ = nullptr;        // owned by the window
    BatteryPage* batteryPage_ = nullptr;  // owned by the window
    BookFiller* bookFiller_ = nullptr;    // owned by this panel
    QLabel* bookProgress_ = nullptr;
    // The buttons bound to the nine commands.
    std::vector<QPushButton*> commandButtons_;
};

// A folder or a file among the URLs of a drag, if there is one (the first
// folder, else the first file).
std::optional<QString> droppedPath(const QMimeData* mime);

}  // namespace strovik::gui
