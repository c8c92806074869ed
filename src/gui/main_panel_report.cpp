// "Battery Report…": the stick's report is made by the core off the
// window's thread (a big stick takes seconds) with its progress shown and
// Cancel at hand, then proposed under its own name in the folder of the
// last conversion, written whole under a temporary name and opened in the
// desktop's browser.

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include "gui/main_panel.hpp"
#include "gui/panel_port.hpp"

#ifdef STROVIK_REPORT
#include "core/app/output_clash.hpp"
#include "core/platform/path_text.hpp"
#include "core/platform/whole_file.hpp"
#include "core/report/stick_report.hpp"
#include "core/text/messages.hpp"
#include "gui/utf8_text.hpp"
#endif

namespace strovik::gui {

#ifdef STROVIK_REPORT

namespace {

QString reportTitle() { return MainPanel::tr("Battery Report"); }

}  // namespace

void MainPanel::writeBatteryReport() {
    if (reportThread_.joinable() || state_.fileNameList.empty()) return;  // one at a time; its progress shows
    const int count = static_cast<int>(state_.fileNameList.size());
    auto* progress = new QProgressDialog(tr("Reading the logs for the battery report…"), tr("Cancel"), 0, count,
                                         window_.get());
    progress->setObjectName(QStringLiteral("BATTERY_REPORT_PROGRESS"));
    progress->setWindowTitle(reportTitle());
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(400);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->setValue(0);
    reportToken_ = std::make_shared<ReadToken>();
    connect(progress, &QProgressDialog::canceled, this, [token = reportToken_] { token->stop(); });

    // The thread reads its own copy of the list: a new folder may come
    // while it reads.
    QPointer<QProgressDialog> shown(progress);
    reportThread_ = std::thread([this, shown, state = state_, jobs = jobs_, token = reportToken_] {
        const std::optional<report::StickReport> made = report::readStickReport(
            state, jobs, token.get(),
            [this, shown](std::size_t done, std::size_t, std::string_view) {
                QMetaObject::invokeMethod(this, [shown, done] {
                    if (shown) shown->setValue(static_cast<int>(done));
                });
            },
            STROVIK_VERSION);
        auto page = std::make_shared<std::string>();
        QString name;
        if (made) {
            *page = report::stickReportPage(*made, std::nullopt);
            name = fromPath(report::proposedReportName(*made, state.exportFilePathName));
        }
        // Back on the window's thread, which joins this one first.
        QMetaObject::invokeMethod(this, [this, shown, page, name, stopped = !made.has_value()] {
            if (reportThread_.joinable()) reportThread_.join();
            if (shown) shown->deleteLater();
            if (!stopped) saveBatteryReport(*page, name);
        });
    });
}

void MainPanel::saveBatteryReport(const std::string& page, const QString& proposedName) {
    const QString proposed =
        QDir(port_->lastOutputFolder().isEmpty() ? QDir::homePath() : port_->lastOutputFolder()).filePath(proposedName);
    QString path = dialogs_.chooseFileToWrite(window_.get(), reportTitle(), proposed, tr("Web page (*.html *.htm)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
        path += QStringLiteral(".html");
    const std::filesystem::path file = toPath(path);
    // The page may not take the place of a log of the stick.
    const NamedOutput output[] = {{reportTitle().toStdString(), file}};
    const std::filesystem::path folders[] = {state_.exportFilePathName};
    if (const std::optional<std::string> clash = outputClash(output, folders)) {
        dialogs_.showMessage(window_.get(), reportTitle(), fromUtf8(*clash).trimmed());
        return;
    }
    const platform::WholeFileResult written = platform::writeWholeFile(file, page);
    if (!written.written()) {
        const bool created = written.stage != platform::WholeFileResult::Stage::NotCreated;
        const std::string reason = plotTexts::notWrittenReason(created, written.error ? written.error.message() : "");
        dialogs_.showMessage(window_.get(), reportTitle(),
                             fromUtf8(plotTexts::cannotWrite(path.toStdString(), reason)).trimmed());
        return;
    }
    port_->setLastOutputFolder(QFileInfo(path).absolutePath());
    if (!dialogs_.openDocument(path))
        dialogs_.showMessage(window_.get(), reportTitle(),
                             tr("The battery report is written to %1. Nothing on this computer could open it: open "
                                "it with a web browser.")
                                 .arg(QDir::toNativeSeparators(path)));
}

#else

// A build without the report has no button that asks for it.
void MainPanel::writeBatteryReport() {}

#endif

}  // namespace strovik::gui
