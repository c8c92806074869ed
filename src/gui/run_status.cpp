/*
 * Turns the progress reports of a conversion into the text, bar and buttons of one status row, and
 * its result into a summary of a few lines. The first fileStarted sets running_ and resets what
 * the run before left; bytesRead and filesDone do nothing until then, and finished clears the flag
 * again. The status line is put together from fileLine_, fileBytes_ and a time estimate, but
 * cancelText_, once set, takes precedence until the run ends. runSummaryText and timeLeftText
 * touch no widget and work on plain values alone.
 */
#include "gui/run_status.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include "gui/panel_port.hpp"
#include "gui/utf8_text.hpp"

namespace strovik::gui {

namespace {

// An estimate from the first seconds of a run swings too much to be shown.
constexpr std::int64_t kFirstEstimateMs = 5000;

// The bar counts bytes in thousandths of the run.
constexpr int kBarSteps = 1000;

QString tr(const char* text) { return QCoreApplication::translate("RunStatusView", text); }

// "1 log" / "3 logs": the texts for one and for several.
QString counted(std::size_t n, const char* one, const char* several) { return n == 1 ? tr(one) : tr(several).arg(n); }

QString dataSize(std::uint64_t bytes) {
    // formattedDataSize takes a signed count, so a larger value is capped first instead of turning
    // negative. 50,000,000 bytes read "50.0 MB" whatever the user's locale.
    return QLocale::c().formattedDataSize(static_cast<qint64>(std::min<std::uint64_t>(bytes, LLONG_MAX)), 1,
                                          QLocale::DataSizeSIFormat);
}

QString writtenPart(const RunResult& result, bool batchMode, OutputFormat format) {
    const QString folder = fromPath(result.outputFolder);
    if (batchMode) {
        if (result.outputFiles.empty()) return tr("no batch file written");
        // Both texts go in with one call, so a "%2" inside the file name is not taken for a
        // marker.
        return tr("\"%1\" written to %2").arg(QString::fromStdString(result.outputFiles.front()), folder);
    }
    // Header-only files are listed among the output files but hold no rows: 3 files with 2
    // header-only count as 1. The min keeps the unsigned subtraction from wrapping.
    const std::size_t withRows = result.outputFiles.size() -
                                 std::min(result.headerOnlyFiles, result.outputFiles.size());
    if (format == OutputFormat::Xlsx) {
        if (withRows == 0) return tr("no workbook written");
        // arg() fills the lowest marker left. counted has already replaced %1 in the text for
        // several, and the text for one has none, so the folder lands in %2 either way.
        return counted(withRows, "1 workbook written to %2", "%1 workbooks written to %2").arg(folder);
    }
    if (withRows == 0) return tr("no CSV file written");
    return counted(withRows, "1 CSV file written to %2", "%1 CSV files written to %2").arg(folder);
}

}  // namespace

QString runSummaryText(const RunResult& result, bool batchMode, OutputFormat format) {
    QString first;
    // There is no default: a status without a case here would leave the line without its opening
    // words.
    switch (result.status) {
        case RunStatus::Completed:
            first = tr("Done: ");
            break;
        case RunStatus::Cancelled:
            first = tr("Cancelled: ");
            break;
        case RunStatus::OutputError:
            first = tr("Stopped by an output file error: ");
            break;
        case RunStatus::Refused:
            first = tr("Stopped: ");
            break;
    }
    QStringList lines{first + writtenPart(result, batchMode, format)};
    if (result.damagedLogs > 0)
        lines << counted(result.damagedLogs, "1 log damaged or truncated: its rows end where the damage starts",
                         "%1 logs damaged or truncated: their rows end where the damage starts");
    if (result.unreadableLogs > 0) {
        if (batchMode) {
            lines << counted(result.unreadableLogs, "1 log could not be opened: nothing of it is in the batch file",
                             "%1 logs could not be opened: nothing of them is in the batch file");
        } else if (result.headerOnlyFiles == result.unreadableLogs) {
            // Equal counts are read as one header-only file for each unreadable log.
            lines << counted(result.unreadableLogs, "1 log could not be opened: its CSV file holds only the header",
                             "%1 logs could not be opened: their CSV files hold only the header");
        } else {
            // With 1 unreadable log and no header-only file, as after an output error, no CSV file
            // can be promised, so the wording names none.
            lines << counted(result.unreadableLogs, "1 log could not be opened: nothing of it was converted",
                             "%1 logs could not be opened: nothing of them was converted");
        }
    }
    if (result.logsLeftOut > 0)
        lines << counted(result.logsLeftOut,
                         "1 log left out of the batch: its vehicle model differs from the first log's",
                         "%1 logs left out of the batch: their vehicle model differs from the first log's");
    return lines.join('\n');
}

QString timeLeftText(std::int64_t elapsedMs, std::uint64_t done, std::uint64_t total) {
    // Zero bytes done would divide by zero, and more done than the total would wrap the unsigned
    // subtraction below. A total of 0 ends here too.
    if (elapsedMs < kFirstEstimateMs || done == 0 || done >= total) return {};
    const double left = static_cast<double>(elapsedMs) / 1000.0 * static_cast<double>(total - done) /
                        static_cast<double>(done);
    if (left < 60.0) {
        // Rounded up to a multiple of five: 6.7 s left gives 10, and 59 s gives 60.
        const int seconds = std::max(5, static_cast<int>(std::ceil(left / 5.0)) * 5);
        return tr("about %1 s left").arg(seconds);
    }
    // Rounded before the hour test, so 59.7 minutes read "1 h 0 min" and not "60 min".
    const auto minutes = static_cast<long long>(std::lround(left / 60.0));
    if (minutes < 60) return tr("about %1 min left").arg(minutes);
    return tr("about %1 h %2 min left").arg(minutes / 60).arg(minutes % 60);
}

// The view borrows the widgets and uses the pointers without a null check, so all four must be set
// and must stay alive as long as the view is used.
RunStatusView::RunStatusView(RunStatusWidgets widgets) : w_(widgets) {
    w_.bar->hide();
    w_.cancel->setEnabled(false);
    w_.openFolder->hide();
    connect(w_.openFolder, &QPushButton::clicked, this, [this] { openOutputFolder(); });
    openFolderWith = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

// Where no file manager is set up the desktop says so on standard error
// only; the person who clicked is told here, with the path to go to.
void RunStatusView::openOutputFolder() {
    const QString folder = fromPath(outputFolder_);
    // An empty openFolderWith counts as a failure, so the path is shown then too.
    if (openFolderWith && openFolderWith(QUrl::fromLocalFile(folder))) return;
    w_.text->setText(tr("No application could open the output folder; it is %1").arg(folder));
}

void RunStatusView::fileStarted(std::size_t index, std::size_t count, const QString& fileName) {
    if (!running_) {
        running_ = true;
        // Lets the bar count files again until this run reports its first bytes.
        bytesShown_ = false;
        cancelText_.clear();
        clock_.start();
        w_.openFolder->hide();
        w_.cancel->setEnabled(true);
        w_.bar->setEnabled(true);
        w_.bar->setTextVisible(true);
        w_.bar->show();
    }
    // QProgressBar counts in int, so larger counts are capped.
    const int total = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    const int done = static_cast<int>(std::min<std::size_t>(index, INT_MAX));
    // The name goes in last; a "%1" within it would otherwise be filled by a later arg().
    fileLine_ = tr("Converting %1 of %2: %3").arg(done + 1).arg(total).arg(fileName);
    fileName_ = fileName;
    fileBytes_.clear();
    if (cancelText_.isEmpty()) w_.text->setText(fileLine_);
    // Once bytes are reported the bar stays with them; it would jump back
    // and forth between files and bytes otherwise.
    if (!bytesShown_) {
        w_.bar->setFormat(tr("%v of %m"));
        // A range from 0 to 0 would turn the bar into Qt's endless busy indicator, hence at least
        // 1.
        w_.bar->setRange(0, std::max(total, 1));
        w_.bar->setValue(done);
    }
}

// Puts the bar back on files, and full, even when it was counting bytes.
void RunStatusView::filesDone(std::size_t count) {
    if (!running_) return;
    const int total = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    if (cancelText_.isEmpty()) w_.text->setText(tr("Converted %1 of %2").arg(total).arg(total));
    w_.bar->setFormat(tr("%v of %m"));
    w_.bar->setRange(0, std::max(total, 1));
    w_.bar->setValue(total);
}

void RunStatusView::bytesRead(const ReadProgress& progress) {
    if (!running_) return;
    bytesShown_ = true;
    // The run's size decides when it is known; with a runSize of 0, bar and estimate follow the
    // current file alone.
    const std::uint64_t total = progress.runSize > 0 ? progress.runSize : progress.fileSize;
    const std::uint64_t done = progress.runSize > 0 ? progress.runRead : progress.fileRead;
    w_.bar->setFormat(tr("%p %"));
    w_.bar->setRange(0, kBarSteps);
    // Multiplied before dividing, as whole numbers would otherwise give 0: 50 MB of 250 MB is step
    // 200 of 1000. The cap keeps the result within the range.
    w_.bar->setValue(total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * kBarSteps / total));
    // Several logs may be read at once: the line tells the bytes of the one
    // it names, kept while others report.
    if (progress.fileSize > 0 && fromUtf8(progress.fileName) == fileName_) {
        const auto percent = std::min<std::uint64_t>(progress.fileRead, progress.fileSize) * 100 / progress.fileSize;
        fileBytes_ =
            tr(", %1 of %2 read (%3 %)").arg(dataSize(progress.fileRead), dataSize(progress.fileSize)).arg(percent);
    }
    // While cancelling the bar still moves; only the words stay.
    if (!cancelText_.isEmpty()) return;
    QString line = fileLine_ + fileBytes_;
    const QString left = timeLeftText(clock_.elapsed(), done, total);
    if (!left.isEmpty()) line += tr(", ") + left;
    w_.text->setText(line);
}

void RunStatusView::cancelling(bool thenQuit) {
    w_.cancel->setEnabled(false);
    cancelText_ = thenQuit ? tr("Cancelling, then quitting…") : tr("Cancelling…");
    w_.text->setText(cancelText_);
}

void RunStatusView::ready() {
    if (running_) return;
    w_.text->setText(tr("Ready"));
    w_.openFolder->hide();
    outputFolder_.clear();
}

void RunStatusView::note(const QString& text) {
    if (!running_) w_.text->setText(text);
}

void RunStatusView::finished(const RunResult& result, bool batchMode, OutputFormat format) {
    // A refusal after the first file still passes, so the busy look is always taken back.
    if (!running_ && result.status == RunStatus::Refused) return;
    running_ = false;
    cancelText_.clear();
    w_.bar->hide();
    w_.cancel->setEnabled(false);
    w_.text->setText(runSummaryText(result, batchMode, format));
    outputFolder_ = result.outputFolder;
    // Header-only files count here: the button can show although the summary says that no CSV file
    // was written.
    w_.openFolder->setVisible(!result.outputFiles.empty() && !outputFolder_.empty());
}

}  // namespace strovik::gui
