// strovik-cli: lists a folder of motorcycle log files and converts them
// into CSV files, without the window.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <iostream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/exit_code.hpp"
#include "cli/health_command.hpp"
#include "cli/options.hpp"
#include "cli/terminal.hpp"
#ifdef STROVIK_CLI_PLOT
#include "cli/plot_command.hpp"
#endif
#include "core/app/conversion_run.hpp"
#include "core/platform/path_text.hpp"
#include "core/platform/interrupt_cleanup.hpp"
#include "core/platform/standard_streams.hpp"

namespace {

using namespace strovik::cli;

// What a chosen subcommand is run with.
struct RunContext {
    std::ostream& out;
    std::ostream& errors;
    bool showProgress;  // standard error is an open terminal
};

// A subcommand as its set-up made it: its options, and what runs once it
// was chosen and its options were read.
struct Subcommand {
    CLI::App* command;
    std::function<CommandOutcome(const RunContext&)> run;
};

// Paths are taken as UTF-8 text and made paths after parsing, so that
// names beyond ASCII survive on Windows too.

Subcommand setUpList(CLI::App& app) {
    auto folder = std::make_shared<std::string>();
    CLI::App* list = app.add_subcommand(
        "list",
        "Print the log files of FOLDER sorted by date and time, one per line: label, TAB, file name, "
        "TAB, module-monitor column count. Control characters in names are shown escaped (\\t, \\n, "
        "\\xHH; a backslash as \\\\). Problems with single files go to standard error.");
    list->add_option("FOLDER", *folder, "Folder holding the log files")->required();
    return {list, [folder](const RunContext& run) {
                return listCommand(strovik::pathFromText(*folder), run.out, run.errors);
            }};
}

std::string defaultJobs() {
    return std::to_string(std::clamp(std::thread::hardware_concurrency(), 1u, strovik::kMostJobs));
}

// Runs a command with --jobs read; a usage error (said why) when it is no
// job count.
CommandOutcome withJobs(const std::string& jobs, std::ostream& errors,
                        const std::function<CommandOutcome(unsigned)>& command) {
    const std::optional<unsigned> count = jobsValue(jobs);
    if (count) return command(*count);
    errors << "--jobs must be at least 1\n";
    CommandOutcome outcome;
    outcome.usageError = true;
    return outcome;
}

Subcommand setUpConvert(CLI::App& app) {
    struct Options {
        ConvertArguments args;
        std::string folder;
        std::string outputFolder;
        int naming = 0;
        std::string format = "csv";
        std::string jobs = defaultJobs();
    };
    auto o = std::make_shared<Options>();
    CLI::App* conv = app.add_subcommand(
        "convert",
        "Convert the log files of FOLDER (all, or only the NAMEs given, matched ignoring case) into CSV files "
        "in --out. Prints the name of every CSV file written; problems go to standard error. Each CSV file is "
        "written under a temporary name (.strovik-*.tmp) and takes its own name only when complete.");
    conv->add_option("FOLDER", o->folder, "Folder holding the log files")->required();
    addLogChoice(*conv, o->args.choice, "Log file names to convert (default: all)");
    conv->add_option("--out", o->outputFolder, "Folder for the CSV files; created when missing")->required();
    conv->add_flag("--batch", o->args.batch, "Write all logs into one file \"VIN<vin> BATCH.csv\"");
    conv->add_option("--vin", o->args.vin,
                     "VIN for logs without a valid one of their own, and for the batch file name (default: empty)");
    conv->add_option("--naming", o->naming,
                     "Per-log file names: 0 = \"<date> <time>.csv\", 1 = \"<VIN> <D|C> <date> <time>.csv\", "
                     "2 = \"VIN<VIN> <DRV|CHG>  <date> <time> Complete.csv\"")
        ->transform(plainNumber(0, 2))
        ->default_val(0);
    conv->add_option("--format", o->format,
                     "csv = the CSV; csv-eu = for spreadsheets with a decimal comma: \";\" between cells, a comma "
                     "in every number, CR LF line ends; xlsx = an Excel workbook named like the CSV with \".xlsx\" "
                     "(header bold and frozen, numbers as numbers; beyond 1048576 rows a sheet goes on in "
                     "\"Rows (part 2)\", ...)")
        ->check(CLI::Validator(
            [](std::string& name) -> std::string {
                if (name == "xlsx" && !strovik::kXlsxAvailable)
                    return "xlsx is not available: this strovik-cli was built without zlib";
                if (!strovik::outputFormatNamed(name)) return name + " is not one of csv, csv-eu, xlsx";
                return {};
            },
            "{csv,csv-eu,xlsx}"))
        ->default_val("csv");
    addJobs(*conv, o->jobs,
            "Threads (default: number of cores; at most " + std::to_string(strovik::kMostJobs) +
                ", and no more than logs to convert): several logs are converted at once, a single log is "
                "shared among them; the output is the same for any value");
    return {conv, [o](const RunContext& run) {
                return withJobs(o->jobs, run.errors, [&](unsigned jobs) {
                    ConvertArguments& args = o->args;
                    args.folder = strovik::pathFromText(o->folder);
                    args.outputFolder = strovik::pathFromText(o->outputFolder);
                    args.jobs = jobs;
                    args.naming = static_cast<std::uint8_t>(o->naming);
                    args.format = strovik::outputFormatNamed(o->format).value_or(strovik::OutputFormat::Csv);
                    args.showProgress = run.showProgress;
                    return convertCommand(args, run.out, run.errors);
                });
            }};
}

Subcommand setUpSummary(CLI::App& app) {
    struct Options {
        SummaryArguments args;
        std::string folder;
        std::optional<std::string> file;
        std::string jobs = defaultJobs();
    };
    auto o = std::make_shared<Options>();
    CLI::App* summary = app.add_subcommand(
        "summary",
        "Print the ride book of FOLDER (all logs, or only the NAMEs given, matched ignoring case): one CSV line "
        "per log in list order with its summary (start, end, duration, distance, top speed, energy, state of "
        "charge, the hottest temperatures, the lowest cell, the largest imbalance, faults), its VIN, model and "
        "whether it was read whole. Each log is read with the vehicle model a conversion of the whole folder "
        "gives it. Problems go to standard error. With --sticks, every FOLDER is a stick of a fleet: the "
        "books of all of them in one table, a Stick column first.");
    summary->add_option("FOLDER", o->folder, "Folder holding the log files")->required();
    addLogChoice(*summary, o->args.choice, "Log file names (default: all); with --sticks, more FOLDERs");
    summary->add_flag("--sticks", o->args.withStick,
                      "Every FOLDER given (no log names then) is one stick: a first column \"Stick\" holds the "
                      "folder as given, and problems are said with it; for one FOLDER too, so that the tables of "
                      "a fleet's sticks made one by one load into one database table");
    summary->add_option("--out", o->file,
                        "CSV file to write (default: standard output); written under a temporary name "
                        "(.strovik-*.tmp) that takes this name only when complete");
    addJobs(*summary, o->jobs,
            "Logs read at once (default: number of cores; at most " + std::to_string(strovik::kMostJobs) +
                "); the output is the same for any value");
    return {summary, [o](const RunContext& run) {
                return withJobs(o->jobs, run.errors, [&](unsigned jobs) {
                    SummaryArguments& args = o->args;
                    args.folders = {strovik::pathFromText(o->folder)};
                    // The names were folders.
                    if (args.withStick)
                        for (const std::string& stick : std::exchange(args.choice.names, {}))
                            args.folders.push_back(strovik::pathFromText(stick));
                    if (o->file) args.outputFile = strovik::pathFromText(*o->file);
                    args.jobs = jobs;
                    args.showProgress = run.showProgress;
                    return summaryCommand(args, run.out, run.errors);
                });
            }};
}

Subcommand setUpHealth(CLI::App& app) {
    auto options = std::make_shared<HealthOptions>();
    options->jobs = defaultJobs();
    CLI::App* health = addHealthCommand(app, *options);
    return {health, [options](const RunContext& run) {
                return withJobs(options->jobs, run.errors, [&](unsigned jobs) {
                    return healthCommand(healthArguments(*options, jobs, run.showProgress), run.out, run.errors);
                });
            }};
}

#ifdef STROVIK_CLI_PLOT
Subcommand setUpPlot(CLI::App& app) {
    auto args = std::make_shared<PlotArguments>();
    CLI::App* plot = app.add_subcommand(
        "plot",
        "Draw the ride (or charge) of LOG as stacked plots over clock time, its faults shaded, into a PNG "
        "or SVG picture. LOG is read as converting its whole folder would read it. Prints the picture's "
        "name; problems go to standard error.");
    plot->add_option("LOG", args->log,
                     "The log file: the file of exactly this name, else the only one whose name differs from it in "
                     "case alone")
        ->required();
    plot->add_option("--out", args->out,
                     "Picture to write: FILE.png or FILE.svg; written under a temporary name (.strovik-*.tmp) that "
                     "takes this name only when complete")
        ->required();
    const std::string most = std::to_string(kMostPictureSide);
    plot->add_option("--columns", args->columns,
                     "CSV column titles to plot, joined by \",\", one plot each, a title given twice drawn once; "
                     "no more than fit in a picture " +
                         most + " pixels high (default: the set that suits a ride or a charge)");
    plot->add_option("--width", args->width, "Picture width in pixels")
        ->transform(plainNumber(kLeastPictureSide, kMostPictureSide))
        ->type_name("PIXELS")
        ->default_val(1600);
    plot->add_option("--height", args->height,
                     "Picture height in pixels (default: as the plots need, at most " + most + ")")
        ->transform(plainNumber(kLeastPictureSide, kMostPictureSide))
        ->type_name("PIXELS");
    return {plot, [args](const RunContext& run) { return plotCommand(*args, run.out, run.errors); }};
}
#endif

}  // namespace

int main(int argc, char** argv) {
    namespace platform = strovik::platform;

    // Before anything is opened: see standard_streams.hpp.
    const platform::ClosedStandardStreams closed = platform::guardStandardStreams();
    platform::installInterruptCleanup();
    // A stream closed at start-up: what is said to it is kept here, and
    // anything at all there means it was lost.
    std::ostringstream lostOutput;
    std::ostringstream lostErrors;
    std::ostream& out = closed.output ? static_cast<std::ostream&>(lostOutput) : std::cout;
    std::ostream& errors = closed.error ? static_cast<std::ostream&>(lostErrors) : std::cerr;

    CLI::App app{"Turns the binary log files of an electric motorcycle (*.LOG, *.DRV, *.CHG) into CSV files."};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("strovik-cli ") + STROVIK_VERSION, "Print the version and exit");
    app.footer(std::string(kExitCodeHelp));

    std::vector<Subcommand> subcommands = {setUpList(app), setUpConvert(app), setUpSummary(app), setUpHealth(app)};
#ifdef STROVIK_CLI_PLOT
    subcommands.push_back(setUpPlot(app));
#endif

    CommandOutcome outcome;
    Utf8Arguments arguments(argc, argv);
    try {
        app.parse(arguments.argc(), arguments.argv());
        const RunContext run{out, errors, !closed.error && standardErrorIsTerminal()};
        for (const Subcommand& subcommand : subcommands)
            if (*subcommand.command) outcome = subcommand.run(run);
    } catch (const CLI::ParseError& e) {
        outcome.usageError = app.exit(e, out, errors) != 0;
    }

    // What was printed must have reached its stream: a full disk or a
    // closed pipe there would otherwise go unnoticed.
    StreamOutcome streams;
    out.flush();
    streams.outputFailed = !out || !lostOutput.str().empty();
    if (streams.outputFailed) errors << "Cannot write to standard output\n";
    errors.flush();
    streams.errorFailed = !errors || !lostErrors.str().empty();
    return exitCodeFor(outcome, streams);
}
