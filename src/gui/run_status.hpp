#pragma once
// The status row of a conversion: what the run is doing while it runs, and
// what it did once it is over, with a button to the folder it wrote to.
//
// Nothing of it looks busy before the run has opened its first file: the
// folder chooser and the pop-ups that refuse a run come up over the status
// of the run before (or "Ready").

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "core/app/conversion_run.hpp"

class QLabel;
class QProgressBar;
class QPushButton;
class QUrl;

namespace strovik::gui {

// What a finished run did, in words: the first line says how it ended and
// what it wrote where; a line follows for each kind of log that did not go
// in whole.
// The files are named by the format written: CSV files, or workbooks.
QString runSummaryText(const RunResult& result, bool batchMode, OutputFormat format = OutputFormat::Csv);

// "about 2 min left" once a run has gone on long enough for an estimate to
// mean something; empty before that.
QString timeLeftText(std::int64_t elapsedMs, std::uint64_t done, std::uint64_t total);

struct RunStatusWidgets {
    QLabel* text = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* openFolder = nullptr;
};

class RunStatusView final : public QObject {
    Q_OBJECT

public:
    explicit RunStatusView(RunStatusWidgets widgets);

    // True from the first file of a run until the run is over.
    bool running() const { return running_; }

    // The progress reports of a run; the first one turns the busy look on.
    void fileStarted(std::size_t index, std::size_t count, const QString& fileName);
    void filesDone(std::size_t count);
    void bytesRead(const ReadProgress& progress);

    // Cancel was asked for; the run stops inside the files being written.
    // thenQuit: the window closes when it has.
    void cancelling(bool thenQuit);

    // The run is over: the busy look goes, the summary takes its place.
    // A run that never started (refused, or its folder chooser cancelled)
    // leaves the status as it was.
    void finished(const RunResult& result, bool batchMode, OutputFormat format = OutputFormat::Csv);

    // Back to "Ready", as at start-up: a new folder is listed and the last
    // run's words were of the folder before. Nothing while a run goes on.
    void ready();

    // A word in the status line outside any run (a log asked for at
    // start-up that is not in the folder, say).
    void note(const QString& text);

    // Hands a folder to the desktop; false when nothing could open it.
    // QDesktopServices::openUrl unless replaced.
    std::function<bool(const QUrl&)> openFolderWith;

private:
    void openOutputFolder();

    RunStatusWidgets w_;
    bool running_ = false;
    bool bytesShown_ = false;
    std::filesystem::path outputFolder_;
    QElapsedTimer clock_;
    QString fileLine_;    // "Converting 2 of 3: NAME"
    QString fileName_;    // the NAME of that line
    QString fileBytes_;   // ", 5.0 MB of 9.0 MB read (55 %)" of that log
    QString cancelText_;  // while cancelling, instead of the progress
};

}  // namespace strovik::gui
