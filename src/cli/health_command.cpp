#include "cli/health_command.hpp"

#include <CLI/CLI.hpp>

#include <string>

#include "cli/cli_port.hpp"
#include "cli/options.hpp"
#include "core/catalogue/app_state.hpp"
#include "core/app/folder_scan.hpp"
#include "core/text/messages.hpp"
#include "core/platform/path_text.hpp"
#include "core/catalogue/run_progress.hpp"
#include "core/health/health_book.hpp"
#include "core/health/stick_health.hpp"
#include "core/platform/temp_file.hpp"
#ifdef STROVIK_CLI_PLOT
#include "plot/health_plot.hpp"
#include "plot/ride_plot.hpp"
#endif

namespace strovik::cli {

namespace {

struct StickRead {
    std::string name;  // the folder as given
    std::vector<ride::BookLog> logs;
    std::vector<health::LogHealth> health;
};

// Lists one folder and plans its logs; false (after saying why) when the
// folder cannot be scanned.
bool planStick(const std::filesystem::path& folder, const HealthArguments& args, StickRead& stick,
               CommandOutcome& outcome, std::ostream& errors) {
    AppState state;
    CliPort port(errors, args.showProgress);
    port.logFolder = folder;
    if (chooseAndScanFolder(state, port) != ScanOutcome::Scanned) return false;
    if (!state.logsNotOpened.empty() || !state.logsBeyondLimit.empty()) outcome.logsNotWhole = true;
    stick.logs = ride::planBook(state);
    return true;
}

// Reads every log of a planned stick; `said` goes before each problem.
void readStick(StickRead& stick, const HealthArguments& args, const std::string& said, CommandOutcome& outcome,
               std::ostream& errors) {
    CliPort port(errors, args.showProgress);
    stick.health.resize(stick.logs.size());
    std::uint64_t runSize = 0;
    for (const ride::BookLog& log : stick.logs) runSize += log.size;
    RunProgress bytes(port, runSize);
    std::size_t read = 0;
    health::readHealth(
        stick.logs, args.jobs, nullptr,
        [&](std::size_t i, health::LogHealth&& h) {
            stick.health[i] = std::move(h);
            port.conversionProgress(read++, stick.logs.size(), stick.logs[i].fileName);
        },
        &bytes);
    port.conversionProgress(stick.logs.size(), stick.logs.size(), {});
    // Said in list order, so that nothing depends on --jobs.
    for (std::size_t i = 0; i < stick.logs.size(); ++i) {
        const std::string& name = stick.logs[i].fileName;
        if (stick.health[i].end == ride::LogEnd::Unreadable) {
            errors << said << "File " << name << " could not be opened or is empty; it has no health figures.\n";
            outcome.logsNotWhole = true;
        } else if (stick.health[i].end == ride::LogEnd::Damaged) {
            errors << said << "File " << name
                   << " is damaged or truncated; its health figures cover the rows before the damage.\n";
            outcome.logsNotWhole = true;
        }
    }
}

bool writeTable(const std::vector<StickRead>& sticks, bool withStick, const HealthArguments& args, std::ostream& out,
                std::ostream& errors) {
    std::string text = health::healthHeaderLine(withStick);
    for (const StickRead& stick : sticks)
        for (std::size_t i = 0; i < stick.logs.size(); ++i)
            text += health::healthLine(stick.logs[i], stick.health[i], stick.name, withStick);
    if (!args.outputFile) return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())));
    const std::filesystem::path& file = *args.outputFile;
    platform::TempFile temp(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
    if (!temp.isOpen()) {
        errors << lines::summaryCannotCreate(pathText(file));
        return false;
    }
    if (!(temp.write(text) && temp.close() && temp.commit(file))) {
        errors << lines::summaryCannotWrite(pathText(file));
        return false;
    }
    return true;
}

}  // namespace

CLI::App* addHealthCommand(CLI::App& app, HealthOptions& options) {
    CLI::App* health = app.add_subcommand(
        "health",
        "Print the health figures of every log of each FOLDER (one stick each), one CSV line per log in list "
        "order: capacity estimated from each charge, internal resistance, sag and imbalance from each ride, "
        "efficiency, the odometer; a Stick column first when several folders are given. How each stick's pack "
        "ages (a Theil-Sen trend per year, the weakest module, how sure) goes to standard error. Each log is "
        "read with the vehicle model a conversion of the whole folder gives it.");
    health->add_option("FOLDER", options.folders, "Folders holding the log files, one stick each")->required();
    health->add_flag("--sticks", options.withStick,
                     "A first column \"Stick\" (the folder as given) even for one FOLDER, and problems said with "
                     "it: the tables of a fleet's sticks made one by one then load into one database table");
    health->add_option("--out", options.outputFile,
                       "CSV file to write (default: standard output); written under a temporary name "
                       "(.strovik-*.tmp) that takes this name only when complete");
#ifdef STROVIK_CLI_PLOT
    health->add_option("--plot", options.pictureFile,
                       "Picture of the first stick's trends (FILE.png or FILE.svg), its verdict as heading");
#endif
    addJobs(*health, options.jobs,
            "Logs read at once (default: number of cores; at most " + std::to_string(kMostJobs) +
                "); the output is the same for any value");
    return health;
}

HealthArguments healthArguments(const HealthOptions& options, unsigned jobs, bool showProgress) {
    HealthArguments args;
    for (const std::string& folder : options.folders) args.folders.push_back(pathFromText(folder));
    if (options.outputFile) args.outputFile = pathFromText(*options.outputFile);
    if (options.pictureFile) args.pictureFile = pathFromText(*options.pictureFile);
    args.jobs = jobs;
    args.showProgress = showProgress;
    args.withStick = options.withStick;
    return args;
}

CommandOutcome healthCommand(const HealthArguments& args, std::ostream& out, std::ostream& errors) {
    CommandOutcome outcome;
#ifdef STROVIK_CLI_PLOT
    if (args.pictureFile && !plot::isImagePath(QString::fromStdString(args.pictureFile->string()))) {
        errors << plotTexts::outNotAPicture();
        outcome.usageError = true;
        return outcome;
    }
#endif
    // Every folder listed first: one that cannot be is a usage error
    // before a single log is read.
    std::vector<StickRead> sticks(args.folders.size());
    for (std::size_t s = 0; s < sticks.size(); ++s) {
        sticks[s].name = pathText(args.folders[s]);
        if (!planStick(args.folders[s], args, sticks[s], outcome, errors)) {
            outcome.usageError = true;
            return outcome;
        }
    }
    const bool withStick = args.withStick || sticks.size() > 1;
    for (StickRead& stick : sticks)
        readStick(stick, args, withStick ? stick.name + ": " : std::string(), outcome, errors);
    if (!writeTable(sticks, withStick, args, out, errors) && args.outputFile) outcome.outputError = true;

    std::vector<std::vector<health::NamedHealth>> named(sticks.size());
    std::vector<health::StickHealth> verdicts;
    for (std::size_t s = 0; s < sticks.size(); ++s) {
        for (std::size_t i = 0; i < sticks[s].logs.size(); ++i)
            named[s].push_back({sticks[s].logs[i].fileName, sticks[s].health[i]});
        verdicts.push_back(health::stickHealth(named[s]));
        errors << (withStick ? sticks[s].name + ": " : std::string()) << verdicts.back().verdict << '\n';
    }
#ifdef STROVIK_CLI_PLOT
    if (args.pictureFile) {
        const std::string problem = plot::writeHealthPicture(named.front(), verdicts.front(), *args.pictureFile);
        if (!problem.empty()) {
            errors << "Cannot write " << pathText(*args.pictureFile) << ": " << problem << '\n';
            outcome.outputError = true;
        }
    }
#endif
    return outcome;
}

}  // namespace strovik::cli
