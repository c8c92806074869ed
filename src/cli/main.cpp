// strovik-cli: lists a folder of motorcycle log files and converts them
// into CSV files, without the window.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <iostream>
#include <sstream>
#include <thread>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/exit_code.hpp"
#include "cli/health_command.hpp"
#include "cli/terminal.hpp"
#ifdef STROVIK_CLI_PLOT
#include "cli/plot_command.hpp"
#endif
#include "core/app/conversion_run.hpp"
#include "core/app/path_text.hpp"
#include "core/platform/interrupt_cleanup.hpp"
#include "core/platform/standard_streams.hpp"

namespace {

// --jobs N: a whole number of at least 1; larger than the run takes is
// the run's largest. Nothing when the text is not such a number.
std::optional<unsigned> jobsValue(const std::string& text) {
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (stop != end || text.empty() || (error != std::errc() && error != std::errc::result_out_of_range))
        return std::nullopt;
    if (error == std::errc() && value == 0) return std::nullopt;
    return error == std::errc() && value < strovik::kMostJobs ? static_cast<unsigned>(value) : strovik::kMostJobs;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace strovik::cli;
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
    app.footer(
        "Exit codes:\n"
        "  0  every log was converted (summary: read whole)\n"
        "  1  an output file could not be opened or written (or --out could not be created), or standard output "
        "or standard error could not be written\n"
        "  2  usage error, the log folder cannot be read, or no log file is selected\n"
        "  3  a log was damaged (its CSV ends at the damage), could not be read, lay beyond the limit of 2048 "
        "log files, or was left out of a batch\n"
        "  130, 143  stopped by Ctrl-C or a termination request (files not yet complete are removed)");

    // Paths are taken as UTF-8 text and made paths after parsing, so that
    // names beyond ASCII survive on Windows too.
    std::string listFolder;
    CLI::App* list = app.add_subcommand(
        "list",
        "Print the log files of FOLDER sorted by date and time, one per line: label, TAB, file name, "
        "TAB, module-monitor column count. Control characters in names are shown escaped (\\t, \\n, "
        "\\xHH; a backslash as \\\\). Problems with single files go to standard error.");
    list->add_option("FOLDER", listFolder, "Folder holding the log files")->required();

    ConvertArguments convert;
    std::string convertFolder;
    std::string outputFolder;
    int naming = 0;
    CLI::App* conv = app.add_subcommand(
        "convert",
        "Convert the log files of FOLDER (all, or only the NAMEs given, matched ignoring case) into CSV files "
        "in --out. Prints the name of every CSV file written; problems go to standard error. Each CSV file is "
        "written under a temporary name (.strovik-*.tmp) and takes its own name only when complete.");
    conv->add_option("FOLDER", convertFolder, "Folder holding the log files")->required();
    conv->add_option("NAME", convert.names, "Log file names to convert (default: all)");
    conv->add_option("--out", outputFolder, "Folder for the CSV files; created when missing")->required();
    conv->add_flag("--batch", convert.batch, "Write all logs into one file \"VIN<vin> BATCH.csv\"");
    conv->add_option("--vin", convert.vin,
                     "VIN for logs without a valid one of their own, and for the batch file name (default: empty)");
    conv->add_option("--naming", naming,
                     "Per-log file names: 0 = \"<date> <time>.csv\", 1 = \"<VIN> <D|C> <date> <time>.csv\", "
                     "2 = \"VIN<VIN> <DRV|CHG>  <date> <time> Complete.csv\"")
        ->check(CLI::Range(0, 2))
        ->default_val(0);
    std::string format = "csv";
    conv->add_option("--format", format,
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
    conv->add_option("--kind", convert.kind, "Only drive logs, only charge logs, or all")
        ->check(CLI::IsMember({"all", "drive", "charge"}))
        ->default_val("all");
    conv->add_option("--min-size", convert.minSizeKilobytes,
                     "Leave out logs of KB x 1000 bytes or less (read like the window's size field)");
    std::string jobs = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    conv->add_option("--jobs", jobs,
                     "Threads (default: number of cores; at most " + std::to_string(strovik::kMostJobs) +
                         ", and no more than logs to convert): several logs are converted at once, a single log is "
                         "shared among them; the output is the same for any value")
        ->type_name("N");

    SummaryArguments summaryArgs;
    std::string summaryFolder;
    std::optional<std::string> summaryFile;
    CLI::App* summary = app.add_subcommand(
        "summary",
        "Print the ride book of FOLDER (all logs, or only the NAMEs given, matched ignoring case): one CSV line "
        "per log in list order with its summary (start, end, duration, distance, top speed, energy, state of "
        "charge, the hottest temperatures, the lowest cell, the largest imbalance, faults), its VIN, model and "
        "whether it was read whole. Each log is read with the vehicle model a conversion of the whole folder "
        "gives it. Problems go to standard error.");
    summary->add_option("FOLDER", summaryFolder, "Folder holding the log files")->required();
    summary->add_option("NAME", summaryArgs.names, "Log file names (default: all)");
    summary->add_option("--kind", summaryArgs.kind, "Only drive logs, only charge logs, or all")
        ->check(CLI::IsMember({"all", "drive", "charge"}))
        ->default_val("all");
    summary->add_option("--min-size", summaryArgs.minSizeKilobytes,
                        "Leave out logs of KB x 1000 bytes or less (read like the window's size field)");
    summary->add_option("--out", summaryFile,
                        "CSV file to write (default: standard output); written under a temporary name "
                        "(.strovik-*.tmp) that takes this name only when complete");
    summary
        ->add_option("--jobs", jobs,
                     "Logs read at once (default: number of cores; at most " + std::to_string(strovik::kMostJobs) +
                         "); the output is the same for any value")
        ->type_name("N");

    HealthOptions healthOptions{.folders = {}, .outputFile = {}, .pictureFile = {}, .jobs = jobs};
    CLI::App* health = addHealthCommand(app, healthOptions);

#ifdef STROVIK_CLI_PLOT
    PlotArguments plotArgs;
    CLI::App* plot = app.add_subcommand(
        "plot",
        "Draw the ride (or charge) of LOG as stacked plots over clock time, its faults shaded, into a PNG "
        "or SVG picture. LOG is read as converting its whole folder would read it. Prints the picture's "
        "name; problems go to standard error.");
    plot->add_option("LOG", plotArgs.log, "The log file")->required();
    plot->add_option("--out", plotArgs.out, "Picture to write: FILE.png or FILE.svg")->required();
    plot->add_option("--columns", plotArgs.columns,
                     "CSV column titles to plot, joined by \",\", one plot each (default: the set that suits a "
                     "ride or a charge)");
    plot->add_option("--width", plotArgs.width, "Picture width in pixels")
        ->check(CLI::Range(200, 20000))
        ->default_val(1600);
    plot->add_option("--height", plotArgs.height, "Picture height in pixels (default: as the plots need)")
        ->check(CLI::Range(200, 20000));
#endif

    CommandOutcome outcome;
    Utf8Arguments arguments(argc, argv);
    try {
        app.parse(arguments.argc(), arguments.argv());
        if (*list) {
            outcome = listCommand(strovik::pathFromText(listFolder), out, errors);
#ifdef STROVIK_CLI_PLOT
        } else if (*plot) {
            outcome = plotCommand(plotArgs, out, errors);
#endif
        } else if (const std::optional<unsigned> jobCount = jobsValue(jobs); !jobCount) {
            errors << "--jobs must be at least 1\n";
            outcome.usageError = true;
        } else if (*health) {
            outcome = healthCommand(
                healthArguments(healthOptions, *jobCount, !closed.error && standardErrorIsTerminal()), out, errors);
        } else if (*summary) {
            summaryArgs.folder = strovik::pathFromText(summaryFolder);
            if (summaryFile) summaryArgs.outputFile = strovik::pathFromText(*summaryFile);
            summaryArgs.jobs = *jobCount;
            summaryArgs.showProgress = !closed.error && standardErrorIsTerminal();
            outcome = summaryCommand(summaryArgs, out, errors);
        } else {
            convert.folder = strovik::pathFromText(convertFolder);
            convert.outputFolder = strovik::pathFromText(outputFolder);
            convert.jobs = *jobCount;
            convert.naming = static_cast<std::uint8_t>(naming);
            convert.format = strovik::outputFormatNamed(format).value_or(strovik::OutputFormat::Csv);
            convert.showProgress = !closed.error && standardErrorIsTerminal();
            outcome = convertCommand(convert, out, errors);
        }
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
