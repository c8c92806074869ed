/*
 * Builds the subcommands of strovik-cli on a CLI11 app and ties each to the command function that
 * does the work. Each set-up function registers options that write into shared storage, and
 * returns the CLI11 subcommand together with a closure that holds that storage. Parsing has to
 * come between the two: it fills the storage, and the closure then turns the text into an
 * arguments struct, adds the streams, progress setting and stop token of the run, and calls the
 * command. Report and plot exist only in builds that define their macros.
 */
#include "cli/subcommands.hpp"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cli/commands.hpp"
#include "cli/health_command.hpp"
#include "cli/options.hpp"
#ifdef STROVIK_REPORT
#include "cli/report_command.hpp"
#endif
#ifdef STROVIK_CLI_PLOT
#include "cli/plot_command.hpp"
#endif
#include "core/app/conversion_run.hpp"
#include "core/platform/path_text.hpp"

namespace strovik::cli {

namespace {

// Paths are taken as UTF-8 text and made paths after parsing, so that
// names beyond ASCII survive on Windows too.

Subcommand setUpList(CLI::App& app) {
    // Shared because the option keeps a reference to this string and writes to it while parsing,
    // after this function has returned. The closure's copy of the pointer keeps it alive, so the
    // returned Subcommand must be held at least until parsing is over.
    auto folder = std::make_shared<std::string>();
    CLI::App* list = app.add_subcommand(
        "list",
        "Print the log files of FOLDER sorted by date and time, one per line: label, TAB, file name, "
        "TAB, module-monitor column count. Control characters in names are shown escaped (\\t, \\n, "
        "\\xHH; a backslash as \\\\). Problems with single files go to standard error.");
    addFolder(*list, *folder);
    // The path is made inside the closure because the string is still empty during set-up.
    return {list, [folder](const RunContext& run) { return listCommand(pathFromText(*folder), run.out, run.errors); }};
}

Subcommand setUpConvert(CLI::App& app) {
    // `args` takes the options whose type already fits, such as the VIN and the batch flag. The
    // other fields hold raw text or numbers that the closure converts.
    struct Options {
        ConvertArguments args;
        std::string folder;
        std::string outputFolder;
        // An int for parsing, since a std::uint8_t is a character type and could be read as a
        // letter. The range 0 to 2 set on the option makes the later cast lossless.
        int naming = 0;
        std::string format = "csv";
        JobsOption jobs;
    };
    auto o = std::make_shared<Options>();
    CLI::App* conv = app.add_subcommand(
        "convert",
        "Convert the log files of FOLDER (all, or only the NAMEs given, matched ignoring case) into CSV files "
        "in --out. Prints the name of every CSV file written; problems go to standard error. Each CSV file is "
        "written under a temporary name (.strovik-*.tmp) and takes its own name only when complete.");
    addFolder(*conv, o->folder);
    addLogChoice(*conv, o->args.choice, "Log file names to convert (default: all)");
    // Being required, a missing --out ends the command line at parsing, before a log is opened.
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
                // A CLI11 validator accepts by returning an empty string; other text becomes the
                // error message. This test comes before the general one so that a build without
                // zlib names the real reason instead of calling xlsx an unknown format.
                if (name == "xlsx" && !kXlsxAvailable)
                    return "xlsx is not available: this strovik-cli was built without zlib";
                if (!outputFormatNamed(name)) return name + " is not one of csv, csv-eu, xlsx";
                return {};
            },
            "{csv,csv-eu,xlsx}"))
        ->default_val("csv");
    o->jobs.add(*conv, "Threads (default: number of cores; at most " + std::to_string(kMostJobs) +
                           ", and no more than logs to convert): several logs are converted at once, a single log "
                           "is shared among them; the output is the same for any value");
    return {conv, [o](const RunContext& run) {
                // The jobs option works out the number of threads and hands it to the inner
                // lambda. That lambda holds `run` and `o` by reference, so it must be called
                // before this closure returns.
                return o->jobs.run(run.errors, [&](unsigned jobs) {
                    // A reference into the shared storage, so the run completes the same struct
                    // that parsing began. This works without `mutable`, because the captured
                    // pointer is const but what it points to is not.
                    ConvertArguments& args = o->args;
                    args.folder = pathFromText(o->folder);
                    args.outputFolder = pathFromText(o->outputFolder);
                    args.jobs = jobs;
                    args.naming = static_cast<std::uint8_t>(o->naming);
                    // A name given by the user has passed the check above, which asks the same
                    // function, so the fallback merely covers the empty optional.
                    args.format = outputFormatNamed(o->format).value_or(OutputFormat::Csv);
                    args.showProgress = run.showProgress;
                    // The command gets a pointer to the caller's token, not a copy, so a stop
                    // asked for during the run is seen. The token must outlive the call.
                    args.token = &run.token;
                    return convertCommand(args, run.out, run.errors);
                });
            }};
}

Subcommand setUpSummary(CLI::App& app) {
    struct Options {
        SummaryArguments args;
        std::string folder;
        std::optional<std::string> file;
        JobsOption jobs;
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
    addFolder(*summary, o->folder);
    addLogChoice(*summary, o->args.choice, "Log file names (default: all); with --sticks, more FOLDERs");
    // The flag changes what the words after the first FOLDER mean, and parsing does not know that
    // yet: they are collected as log names either way and sorted out in the closure.
    summary->add_flag("--sticks", o->args.withStick,
                      "Every FOLDER given (no log names then) is one stick: a first column \"Stick\" holds the "
                      "folder as given, and problems are said with it; for one FOLDER too, so that the tables of "
                      "a fleet's sticks made one by one load into one database table");
    addTableOut(*summary, o->file);
    o->jobs.add(*summary, JobsOption::logsAtOnceHelp());
    return {summary, [o](const RunContext& run) {
                return o->jobs.run(run.errors, [&](unsigned jobs) {
                    SummaryArguments& args = o->args;
                    // Assigned, not appended, so the list starts from this one folder. For
                    // "summary A B C --sticks", A comes from the option and B and C from the
                    // names, giving the folders A, B, C; the exchange leaves the names empty, so
                    // they do not also select logs. Without the flag, B and C stay names of logs
                    // in A.
                    args.folders = {pathFromText(o->folder)};
                    // The names were folders.
                    if (args.withStick)
                        for (const std::string& stick : std::exchange(args.choice.names, {}))
                            args.folders.push_back(pathFromText(stick));
                    // Without the option the field stays unset, which leaves it to the command
                    // where the table goes.
                    if (o->file) args.outputFile = pathFromText(*o->file);
                    args.jobs = jobs;
                    args.showProgress = run.showProgress;
                    args.token = &run.token;
                    return summaryCommand(args, run.out, run.errors);
                });
            }};
}

Subcommand setUpHealth(CLI::App& app) {
    struct Options {
        std::vector<std::string> folders;
        std::optional<std::string> outputFile;
        // Present in every build, though the option that fills it is registered only with
        // STROVIK_CLI_PLOT. Without that it stays empty, and the closure needs no #ifdef of its
        // own.
        std::optional<std::string> pictureFile;
        bool withStick = false;
        JobsOption jobs;
    };
    auto o = std::make_shared<Options>();
    CLI::App* health = app.add_subcommand(
        "health",
        "Print the health figures of every log of each FOLDER (one stick each), one CSV line per log in list "
        "order: capacity estimated from each charge, internal resistance, sag and imbalance from each ride, "
        "efficiency, the odometer; a Stick column first when several folders are given. How each stick's pack "
        "ages (a Theil-Sen trend per year, the weakest module, how sure) goes to standard error. Each log is "
        "read with the vehicle model a conversion of the whole folder gives it.");
    // One positional option takes all the folders, unlike the summary, where further words may be
    // log names. Required means at least one.
    health->add_option("FOLDER", o->folders, "Folders holding the log files, one stick each")->required();
    health->add_flag("--sticks", o->withStick,
                     "A first column \"Stick\" (the folder as given) even for one FOLDER, and problems said with "
                     "it: the tables of a fleet's sticks made one by one then load into one database table");
    addTableOut(*health, o->outputFile);
#ifdef STROVIK_CLI_PLOT
    health->add_option("--plot", o->pictureFile,
                       "Picture of the first stick's trends (FILE.png or FILE.svg), its verdict as heading");
#endif
    o->jobs.add(*health, JobsOption::logsAtOnceHelp());
    return {health, [o](const RunContext& run) {
                return o->jobs.run(run.errors, [&](unsigned jobs) {
                    // Built afresh in each run from the stored text, so appending the folders
                    // cannot pile them up. Their order is kept, which matters for the picture,
                    // drawn for the first stick.
                    HealthArguments args;
                    for (const std::string& folder : o->folders) args.folders.push_back(pathFromText(folder));
                    if (o->outputFile) args.outputFile = pathFromText(*o->outputFile);
                    if (o->pictureFile) args.pictureFile = pathFromText(*o->pictureFile);
                    args.jobs = jobs;
                    args.showProgress = run.showProgress;
                    args.withStick = o->withStick;
                    args.token = &run.token;
                    return healthCommand(args, run.out, run.errors);
                });
            }};
}

#ifdef STROVIK_REPORT
Subcommand setUpReport(CLI::App& app) {
    struct Options {
        std::vector<std::string> folders;
        bool fleet = false;
        std::optional<std::string> outputFile;
        std::optional<std::string> date;
        JobsOption jobs;
    };
    // Holds text alone, as ReportArguments has path fields that are made from it after parsing.
    auto o = std::make_shared<Options>();
    CLI::App* report = app.add_subcommand(
        "report",
        "Write the battery report of FOLDER (one stick) as one HTML page that any browser shows and prints on two "
        "pages, nothing fetched: the bike, the period, the state of health with its verdict and projection, plots "
        "over time, a table by month, the weakest module, the faults seen, how each figure is measured, and the "
        "SHA-256 of every log read. Several FOLDERs (or --sticks) make one page for a fleet: the bikes ranked by "
        "state of health, then each bike's report. The same logs give the same bytes. Prints the page's name; "
        "the verdicts and problems go to standard error.");
    report->add_option("FOLDER", o->folders, "Folders holding the log files, one stick each")->required();
    report->add_flag("--sticks", o->fleet,
                     "A fleet's page even for one FOLDER, and problems said with the folder as given");
    report->add_option("--out", o->outputFile,
                       "Page to write (default: \"<VIN, else the folder's name> battery report <date of the last "
                       "log>.html\", for a fleet \"fleet battery report <date of the last log>.html\", in the "
                       "working folder); written under a temporary name (.strovik-*.tmp) that takes this name only "
                       "when complete");
    report
        ->add_option("--date", o->date,
                     "Date the report (YYYY-MM-DD); without it the page holds no date but the logs' own")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // Refuses a bad date while parsing, before any log is read: 2025-02-29 is written
                // correctly but is no real day, and ends with this message. The command can
                // therefore rely on the date it is given.
                return validReportDate(text) ? std::string() : text + " is not a date written YYYY-MM-DD";
            },
            "YYYY-MM-DD"));
    o->jobs.add(*report, JobsOption::logsAtOnceHelp());
    return {report, [o](const RunContext& run) {
                return o->jobs.run(run.errors, [&](unsigned jobs) {
                    ReportArguments args;
                    for (const std::string& folder : o->folders) args.folders.push_back(pathFromText(folder));
                    args.fleet = o->fleet;
                    // Left unset, the name is chosen by the command, as it depends on the VIN and
                    // the last log's date, which are known only once the logs are read.
                    if (o->outputFile) args.outputFile = pathFromText(*o->outputFile);
                    args.date = o->date;
                    args.jobs = jobs;
                    args.showProgress = run.showProgress;
                    // Fixed when the program is built, and printed on the page. Equal logs
                    // therefore give equal bytes for one version, while another version changes
                    // the page.
                    args.version = STROVIK_VERSION;
                    args.token = &run.token;
                    return reportCommand(args, run.out, run.errors);
                });
            }};
}
#endif

#ifdef STROVIK_CLI_PLOT
Subcommand setUpPlot(CLI::App& app) {
    // The options write straight into the command's own struct, so this closure has nothing to
    // convert. There is no jobs option here either, as one log is drawn.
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
    // The limit is put into the help texts from the constant that also bounds both sizes, so the
    // two cannot drift apart.
    const std::string most = std::to_string(kMostPictureSide);
    plot->add_option("--columns", args->columns,
                     "CSV column titles to plot, joined by \",\", one plot each, a title given twice drawn once; "
                     "no more than fit in a picture " +
                         most + " pixels high (default: the set that suits a ride or a charge)");
    // The default has to lie between the two limits, like a width given by the user.
    plot->add_option("--width", args->width, "Picture width in pixels")
        ->transform(plainNumber(kLeastPictureSide, kMostPictureSide))
        ->type_name("PIXELS")
        ->default_val(1600);
    // No default value here, unlike the width: a height not given stays unset, so that it can
    // follow from the number of plots.
    plot->add_option("--height", args->height,
                     "Picture height in pixels (default: as the plots need, at most " + most + ")")
        ->transform(plainNumber(kLeastPictureSide, kMostPictureSide))
        ->type_name("PIXELS");
    return {plot, [args](const RunContext& run) {
                // Set now because the token belongs to the run and does not exist for this code
                // during set-up.
                args->token = &run.token;
                return plotCommand(*args, run.out, run.errors);
            }};
}
#endif

}  // namespace

// The braces evaluate their items from left to right, so the subcommands are registered with the
// app in the same order as they stand in the vector. The app owns the CLI11 subcommands and the
// vector holds plain pointers to them, so the app must outlive the vector's use.
std::vector<Subcommand> setUpSubcommands(CLI::App& app) {
    std::vector<Subcommand> subcommands = {setUpList(app), setUpConvert(app), setUpSummary(app), setUpHealth(app)};
#ifdef STROVIK_REPORT
    // Needs the same guard as the function it calls, which is not compiled without STROVIK_REPORT;
    // the command is then unknown to the parser too.
    subcommands.push_back(setUpReport(app));
#endif
#ifdef STROVIK_CLI_PLOT
    subcommands.push_back(setUpPlot(app));
#endif
    return subcommands;
}

}  // namespace strovik::cli
