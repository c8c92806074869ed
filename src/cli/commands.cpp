#include "cli/commands.hpp"

#include "cli/cli_port.hpp"
#include "core/app/app_state.hpp"
#include "core/app/conversion_run.hpp"
#include "core/app/folder_scan.hpp"
#include "core/app/selection.hpp"

namespace strovik::cli {

namespace {

// The scan as the folder command does it, answered with `folder`; false
// (after saying why) when there is no folder to list.
bool scan(AppState& state, CliPort& port, const std::filesystem::path& folder, std::ostream& errors) {
    port.logFolder = folder;
    switch (chooseAndScanFolder(state, port)) {
        case ScanOutcome::Scanned: return true;
        case ScanOutcome::Cancelled: errors << "No log folder given\n"; return false;
        case ScanOutcome::FolderUnreadable: return false;
    }
    return false;
}

// What was printed must have reached standard output: a full disk or a
// closed pipe there would otherwise go unnoticed.
int checkedExit(std::ostream& out, std::ostream& errors, int exitCode) {
    out.flush();
    if (out) return exitCode;
    errors << "Cannot write to standard output\n";
    return kExitOutputError;
}

}  // namespace

int listCommand(const std::filesystem::path& folder, std::ostream& out, std::ostream& errors) {
    AppState state;
    CliPort port(errors, false);
    if (!scan(state, port, folder, errors)) return kExitUsage;
    for (const LogFileEntry& entry : state.fileNameList)
        out << entry.label << '\t' << entry.fileName << '\t' << static_cast<int>(entry.moduleColumns) << '\n';
    return checkedExit(out, errors, kExitConverted);
}

int convertCommand(const ConvertArguments& args, std::ostream& out, std::ostream& errors) {
    AppState state;
    CliPort port(errors, args.showProgress);
    if (!scan(state, port, args.folder, errors)) return kExitUsage;

    if (args.names.empty()) {
        selectAll(state);
    } else {
        const std::vector<std::string> unmatched = selectByNames(state, args.names);
        for (const std::string& name : unmatched) errors << "No log file " << name << " in the folder\n";
        if (!unmatched.empty()) return kExitUsage;
    }
    if (args.kind == "drive") keepOnlyKind(state, "DRV");
    if (args.kind == "charge") keepOnlyKind(state, "CHG");
    if (args.minSizeKilobytes) clearSmallFiles(state, *args.minSizeKilobytes);

    port.outputFolder = args.outputFolder;
    const RunResult result =
        processFiles(state, port, args.batch, {.vinText = args.vin, .naming = args.naming, .jobs = args.jobs});
    for (const std::string& name : result.outputFiles) out << name << '\n';

    // Refused: nothing was selected, or no output folder given; said why.
    int exitCode = kExitConverted;
    if (result.status == RunStatus::Refused) {
        exitCode = kExitUsage;
    } else if (result.status == RunStatus::OutputError) {
        exitCode = kExitOutputError;
    } else if (!result.allLogsConverted()) {
        exitCode = kExitLogDamaged;
    }
    return checkedExit(out, errors, exitCode);
}

}  // namespace strovik::cli
