// The conversion commands: the run on a worker thread while the window
// waits in an event loop (it repaints, and Cancel can be clicked), and the
// close box during a run.

#include <algorithm>
#include <exception>

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QMetaObject>
#include <QScopeGuard>

#include "core/app/conversion_run.hpp"
#include "core/platform/worker_threads.hpp"
#include "gui/book/book_filler.hpp"
#include "gui/busy_frame.hpp"
#include "gui/main_panel.hpp"

namespace strovik::gui {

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
    // Wait in an event loop: the window repaints, Cancel can be clicked,
    // and the worker's calls to the port get run. Whatever the run throws
    // (its memory ran out) is said once it is over.
    QEventLoop waiting;
    const auto run = [&] {
        const auto over = qScopeGuard(
            [&waiting] { QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection); });
        result = processFiles(work, *port_, batchMode, options, token);
    };
    try {
        platform::WorkerThreads worker;
        if (worker.start(run)) {
            waiting.exec();
            worker.join();
        } else {
            run();  // no thread to be had: the window waits
        }
    } catch (...) {
        failure = QString::fromLocal8Bit(platform::failureText(std::current_exception()));
    }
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

// The two commands name what they write: CSV files, or workbooks.
void MainPanel::nameConversionsByFormat() {
    const bool workbook = static_cast<OutputFormat>(format_->currentIndex()) == OutputFormat::Xlsx;
    convertSingle_->setText(workbook ? tr("Convert &Each Log to Its Own Workbook…")
                                     : tr("Convert &Each Log to Its Own CSV…"));
    convertBatch_->setText(workbook ? tr("Convert All into One &Batch Workbook…")
                                    : tr("Convert All into One &Batch CSV…"));
}

}  // namespace strovik::gui
