// strovik-cli: lists a folder of motorcycle log files and converts them
// into CSV files, without the window.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <thread>

#include "cli/commands.hpp"
#include "cli/terminal.hpp"

int main(int argc, char** argv) {
    using namespace strovik::cli;

    CLI::App app{"Turns the binary log files of an electric motorcycle (*.LOG, *.DRV, *.CHG) into CSV files."};
    app.require_subcommand(1);
    app.footer(
        "Exit codes:\n"
        "  0  every log was converted\n"
        "  1  an output file could not be opened or written (or --out could not be created), or standard output "
        "could not be written\n"
        "  2  usage error, the log folder cannot be read, or no log file is selected\n"
        "  3  a log was damaged (its CSV ends at the damage), could not be read, or was left out of a batch");

    std::filesystem::path listFolder;
    CLI::App* list = app.add_subcommand(
        "list", "Print the log files of FOLDER sorted by date and time, one per line: label, TAB, file name, "
                "TAB, module-monitor column count. Problems with single files go to standard error.");
    list->add_option("FOLDER", listFolder, "Folder holding the log files")->required();

    ConvertArguments convert;
    convert.jobs = std::max(1u, std::thread::hardware_concurrency());
    int naming = 0;
    CLI::App* conv = app.add_subcommand(
        "convert",
        "Convert the log files of FOLDER (all, or only the NAMEs given, matched ignoring case) into CSV files "
        "in --out. Prints the name of every CSV file written; problems go to standard error.");
    conv->add_option("FOLDER", convert.folder, "Folder holding the log files")->required();
    conv->add_option("NAME", convert.names, "Log file names to convert (default: all)");
    conv->add_option("--out", convert.outputFolder, "Folder for the CSV files; created when missing")->required();
    conv->add_flag("--batch", convert.batch, "Write all logs into one file \"VIN<vin> BATCH.csv\"");
    conv->add_option("--vin", convert.vin,
                     "VIN for logs without a valid one of their own, and for the batch file name (default: empty)");
    conv->add_option("--naming", naming,
                     "Per-log file names: 0 = \"<date> <time>.csv\", 1 = \"<VIN> <D|C> <date> <time>.csv\", "
                     "2 = \"VIN<VIN> <DRV|CHG>  <date> <time> Complete.csv\"")
        ->check(CLI::Range(0, 2))
        ->default_val(0);
    conv->add_option("--kind", convert.kind, "Only drive logs, only charge logs, or all")
        ->check(CLI::IsMember({"all", "drive", "charge"}))
        ->default_val("all");
    conv->add_option("--min-size", convert.minSizeKilobytes,
                     "Leave out logs of KB x 1000 bytes or less (read like the window's size field)");
    conv->add_option("--jobs", convert.jobs,
                     "Threads (default: number of cores): several logs are converted at once, a single log is "
                     "shared among them; the output is the same for any value")
        ->check(CLI::PositiveNumber);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kExitUsage;
    }

    if (*list) return listCommand(listFolder, std::cout, std::cerr);
    convert.naming = static_cast<std::uint8_t>(naming);
    convert.showProgress = standardErrorIsTerminal();
    return convertCommand(convert, std::cout, std::cerr);
}
