#include "cli/plot_command.hpp"

#include <clocale>
#include <cstdio>
#include <sstream>

#include <QApplication>
#include <qcustomplot.h>

#include "cli/cli_port.hpp"
#include "cli/commands.hpp"
#include "core/app/folder_scan.hpp"
#include "core/app/messages.hpp"
#include "core/app/selection.hpp"
#include "core/ride/ride_reader.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::cli {

namespace {

// The plots asked for on the command line, one column each; a title that
// is not a numeric column of the log's CSV is named in `unknown`.
ride::PlotStack chosenPlots(const std::string& list, const std::vector<ride::ColumnInfo>& columns,
                            std::string& unknown) {
    ride::PlotStack plots;
    std::size_t start = 0;
    for (;;) {  // titles hold no comma
        const std::size_t comma = list.find(',', start);
        const std::string title = list.substr(start, comma == std::string::npos ? comma : comma - start);
        const std::size_t c = ride::findColumn(columns, title);
        if (c == static_cast<std::size_t>(-1) || columns[c].kind != ride::CellKind::Number) {
            unknown = title;
            return {};
        }
        plots.push_back({title});
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return plots;
}

}  // namespace

CommandOutcome plotCommand(const PlotArguments& args, std::ostream& out, std::ostream& errors) {
    CommandOutcome outcome;
    const QString outPath = QString::fromStdString(args.out.string());
    if (!plot::isImagePath(outPath)) {
        errors << plotTexts::outNotAPicture();
        outcome.usageError = true;
        return outcome;
    }
    std::filesystem::path folder = args.log.parent_path();
    if (folder.empty()) folder = ".";
    const std::string name = args.log.filename().string();

    // The folder as a conversion of all of it sees it; what the scan says
    // of the other logs is not this command's business.
    AppState state;
    std::ostringstream scanMessages;
    CliPort port(scanMessages, false);
    port.logFolder = folder;
    if (scanLogFolder(state, folder, port) != ScanOutcome::Scanned) {
        errors << plotTexts::cannotReadFolder(folder.string());
        outcome.usageError = true;
        return outcome;
    }
    const std::string names[] = {name};
    if (!selectByNames(state, names).empty()) {
        errors << plotTexts::noLogFile(name, folder.string());
        outcome.usageError = true;
        return outcome;
    }
    std::size_t index = 0;
    while (!state.fileNameList[index].checked) ++index;
    const ride::RideLog log = ride::rideLogOf(state, index);

    const std::vector<ride::ColumnInfo> columns = ride::csvColumns(log.read.model, log.read.moduleColumns);
    ride::PlotStack plots;
    if (args.columns) {
        std::string unknown;
        plots = chosenPlots(*args.columns, columns, unknown);
        if (plots.empty()) {
            errors << plotTexts::noNumericColumn(unknown, log.fileName);
            outcome.usageError = true;
            return outcome;
        }
    } else {
        plots = ride::defaultPlots(log.kind, columns);
    }
    const ride::RideData ride = ride::readRide(log.read, ride::plottedTitles(plots), ride::SummaryFigures::Heading);

    // Drawn without a display. What Qt itself would say about its set-up
    // (no runtime folder, say) is not this command's output.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    int argc = 1;
    char program[] = "strovik-cli";
    char* argv[] = {program, nullptr};
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int width = args.width;
    const int height = args.height > 0 ? args.height : plot::defaultImageHeight(plots.size());
    QCustomPlot widget;
    widget.resize(width, height);
    widget.setViewport(QRect(0, 0, width, height));  // never shown, so no resize event sets it
    plot::RidePlot picture(widget);
    picture.show(plots, ride.series, ride.episodes, plot::rideHeading(log.fileName, ride.summary));
    const QString error = plot::saveImage(widget, outPath, width, height);
    if (!error.isEmpty()) {
        errors << plotTexts::cannotWrite(args.out.string(), error.toStdString());
        outcome.outputError = true;
        return outcome;
    }
    out << args.out.string() << "\n";
    if (ride.summary.end == ride::LogEnd::Damaged) {
        errors << plotTexts::logDamaged(log.fileName);
        outcome.logsNotWhole = true;
    }
    if (ride.summary.end == ride::LogEnd::Unreadable) {
        errors << plotTexts::logNotOpened(log.fileName);
        outcome.logsNotWhole = true;
    }
    return outcome;
}

}  // namespace strovik::cli
