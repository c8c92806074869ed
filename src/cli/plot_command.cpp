#include "cli/plot_command.hpp"

#include <algorithm>
#include <sstream>

#include <qcustomplot.h>

#include "cli/cli_port.hpp"
#include "cli/cli_texts.hpp"
#include "cli/commands.hpp"
#include "cli/named_log.hpp"
#include "core/app/folder_scan.hpp"
#include "core/app/output_clash.hpp"
#include "core/text/messages.hpp"
#include "core/platform/path_text.hpp"
#include "core/ride/ride_reader.hpp"
#include "plot/offscreen_qt.hpp"
#include "plot/picture_file.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::cli {

namespace {

// The plots asked for on the command line, one column each, a title given
// again dropped (and said so); a title that is not a numeric column of the
// log's CSV is named in `unknown`.
ride::PlotStack chosenPlots(const std::string& list, const std::vector<columns::Column>& columns, std::string& unknown,
                            std::ostream& errors) {
    ride::PlotStack plots;
    std::vector<std::string> repeated;  // said once each
    std::size_t start = 0;
    for (;;) {  // titles hold no comma
        const std::size_t comma = list.find(',', start);
        const std::string title = list.substr(start, comma == std::string::npos ? comma : comma - start);
        const std::size_t c = columns::findTitle(columns, title);
        if (c == static_cast<std::size_t>(-1) || !columns[c].numeric()) {
            unknown = title;
            return {};
        }
        const auto same = [&](const std::vector<std::string>& p) { return p.front() == title; };
        if (std::none_of(plots.begin(), plots.end(), same)) {
            plots.push_back({title});
        } else if (std::find(repeated.begin(), repeated.end(), title) == repeated.end()) {
            repeated.push_back(title);
            errors << texts::columnRepeated(title);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return plots;
}

// The most plots a picture of the largest height holds at their height.
std::size_t mostPlots() {
    std::size_t plots = 1;
    while (plot::defaultImageHeight(plots + 1) <= kMostPictureSide) ++plots;
    return plots;
}

// The log LOG names, as the catalogue of its folder holds it; nothing
// (after saying why, and how the command ends) when there is none to draw.
std::optional<std::size_t> namedLog(const AppState& state, const std::filesystem::path& folder, const std::string& name,
                                    std::ostream& errors, CommandOutcome& outcome) {
    const NamedLog named = findNamedLog(state, folder, name);
    switch (named.found) {
        case NamedLog::Found::Entry:
            return named.index;
        case NamedLog::Found::Ambiguous:
            errors << texts::nameOfSeveralLogs(name, named.candidates);
            outcome.usageError = true;
            break;
        case NamedLog::Found::BeyondLimit:
            errors << texts::logBeyondLimit(name, texts::Doing::Reading);
            outcome.logsNotWhole = true;
            break;
        case NamedLog::Found::NotOpened:
            errors << plotTexts::logNotOpened(name);
            outcome.logsNotWhole = true;
            break;
        case NamedLog::Found::Absent:
            errors << plotTexts::noLogFile(name, pathText(folder));
            outcome.usageError = true;
            break;
    }
    return std::nullopt;
}

}  // namespace

CommandOutcome plotCommand(const PlotArguments& args, std::ostream& out, std::ostream& errors) {
    CommandOutcome outcome;
    if (!plot::isImagePath(QString::fromStdString(pathText(args.out)))) {
        errors << plotTexts::outNotAPicture();
        outcome.usageError = true;
        return outcome;
    }
    std::filesystem::path folder = args.log.parent_path();
    if (folder.empty()) folder = ".";
    const std::string name = pathText(args.log.filename());
    const NamedOutput output{"--out", args.out};
    if (const std::optional<std::string> clash = outputClash(std::span(&output, 1), std::span(&folder, 1))) {
        errors << *clash;
        outcome.usageError = true;
        return outcome;
    }

    // The folder as a conversion of all of it sees it; what the scan says
    // of the other logs is not this command's business.
    AppState state;
    std::ostringstream scanMessages;
    CliPort port(scanMessages, false);
    port.logFolder = folder;
    if (scanLogFolder(state, folder, port) != ScanOutcome::Scanned) {
        errors << plotTexts::cannotReadFolder(pathText(folder));
        outcome.usageError = true;
        return outcome;
    }
    const std::optional<std::size_t> index = namedLog(state, folder, name, errors, outcome);
    if (!index) return outcome;
    const ride::RideLog log = ride::rideLogOf(state, *index);

    const std::vector<columns::Column> columns = columns::columnModel(log.read.model, log.read.moduleColumns);
    ride::PlotStack plots;
    if (args.columns) {
        std::string unknown;
        plots = chosenPlots(*args.columns, columns, unknown, errors);
        if (plots.empty()) {
            errors << plotTexts::noNumericColumn(unknown, log.fileName);
            outcome.usageError = true;
            return outcome;
        }
    } else {
        plots = ride::defaultPlots(log.kind, columns);
    }
    if (plots.size() > mostPlots()) {
        errors << texts::tooManyPlots(plots.size(), mostPlots(), kMostPictureSide);
        outcome.usageError = true;
        return outcome;
    }
    const ride::RideData ride = ride::readRide(log.read, ride::plottedTitles(plots), ride::SummaryFigures::Heading,
                                               args.token);
    if (ride.summary.end == LogOutcome::Stopped) return outcome;
    // Nothing to draw: no picture, and said why.
    if (ride.summary.end == LogOutcome::CannotOpen) {
        errors << plotTexts::logNotOpened(log.fileName);
        outcome.logsNotWhole = true;
        return outcome;
    }
    if (ride.summary.rows == 0 && ride.summary.end != LogOutcome::Damaged) {
        errors << texts::logWithoutRows(log.fileName);
        outcome.logsNotWhole = true;
        return outcome;
    }

    // Drawn without a display. What Qt itself would say about its set-up
    // (no runtime folder, say) is not this command's output.
    const plot::OffscreenQt qt(plot::OffscreenQt::QtMessages::CriticalOnly);
    const int width = args.width;
    const int height = args.height > 0 ? args.height : plot::defaultImageHeight(plots.size());
    QCustomPlot widget;
    widget.resize(width, height);
    widget.setViewport(QRect(0, 0, width, height));  // never shown, so no resize event sets it
    plot::RidePlot picture(widget);
    picture.show(plots, ride.series, ride.episodes, plot::rideHeading(log.fileName, ride.summary, log.kind));
    if (const QString error = plot::writePictureFile(widget, args.out, width, height); !error.isEmpty()) {
        errors << plotTexts::cannotWrite(pathText(args.out), error.toStdString());
        outcome.outputError = true;
        return outcome;
    }
    out << pathText(args.out) << "\n";
    if (ride.summary.end == LogOutcome::Damaged) {
        errors << plotTexts::logDamaged(log.fileName);
        outcome.logsNotWhole = true;
    }
    return outcome;
}

}  // namespace strovik::cli
