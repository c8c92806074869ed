#include "cli/commands.hpp"

#include <algorithm>

#include "cli/cli_port.hpp"
#include "cli/list_text.hpp"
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
        case ScanOutcome::Scanned:
            return true;
        case ScanOutcome::Cancelled:
            errors << "No log folder given\n";
            return false;
        case ScanOutcome::FolderUnreadable:
            return false;
    }
    return false;
}

bool holdsName(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& held) { return sameNameIgnoringCase(held, name); });
}

// Checks the logs to convert. Sets logsLeftOut when one the user meant
// could not be catalogued (unreadable at the scan, beyond the file limit);
// false (after saying why) when a name given is not in the folder at all.
bool select(AppState& state, const ConvertArguments& args, std::ostream& errors, bool& logsLeftOut) {
    if (args.names.empty()) {
        selectAll(state);
        logsLeftOut = !state.logsNotOpened.empty() || !state.logsBeyondLimit.empty();
    } else {
        bool allThere = true;
        for (const std::string& name : selectByNames(state, args.names)) {
            if (holdsName(state.logsBeyondLimit, name)) {
                errors << "Log file " << name << " lies beyond the limit of " << kMaxLogFiles
                       << " log files; it was not converted\n";
                logsLeftOut = true;
            } else if (holdsName(state.logsNotOpened, name)) {
                logsLeftOut = true;  // the scan has said so
            } else {
                errors << "No log file " << name << " in the folder\n";
                allThere = false;
            }
        }
        if (!allThere) return false;
    }
    if (args.kind == "drive") keepOnlyKind(state, LogKind::Drive);
    if (args.kind == "charge") keepOnlyKind(state, LogKind::Charge);
    if (args.minSizeKilobytes) clearSmallFiles(state, *args.minSizeKilobytes);
    return true;
}

}  // namespace

CommandOutcome listCommand(const std::filesystem::path& folder, std::ostream& out, std::ostream& errors) {
    AppState state;
    CliPort port(errors, false);
    CommandOutcome outcome;
    if (!scan(state, port, folder, errors)) {
        outcome.usageError = true;
        return outcome;
    }
    for (const LogFileEntry& entry : state.fileNameList)
        out << escapedForList(entry.label()) << '\t' << escapedForList(entry.fileName) << '\t'
            << static_cast<int>(entry.moduleColumns) << '\n';
    outcome.logsNotWhole = !state.logsNotOpened.empty() || !state.logsBeyondLimit.empty() ||
                           state.logsDamagedAtScan > 0;
    return outcome;
}

CommandOutcome convertCommand(const ConvertArguments& args, std::ostream& out, std::ostream& errors) {
    AppState state;
    CliPort port(errors, args.showProgress);
    CommandOutcome outcome;
    bool logsLeftOut = false;
    if (!scan(state, port, args.folder, errors) || !select(state, args, errors, logsLeftOut)) {
        outcome.usageError = true;
        return outcome;
    }
    // Every log named was left out by the scan: nothing to run, and said so.
    if (!args.names.empty() && logsLeftOut && checkedCount(state) == 0 &&
        std::none_of(state.fileNameList.begin(), state.fileNameList.end(),
                     [&](const LogFileEntry& entry) { return holdsName(args.names, entry.fileName); })) {
        outcome.logsNotWhole = true;
        return outcome;
    }

    port.outputFolder = args.outputFolder;
    const RunResult result = processFiles(state, port, args.batch,
                                          {.vinText = args.vin, .naming = args.naming, .jobs = args.jobs});
    for (const std::string& name : result.outputFiles) out << name << '\n';

    // Refused: nothing was selected, or no output folder given; said why.
    outcome = conversionOutcome(result);
    outcome.logsNotWhole = outcome.logsNotWhole || logsLeftOut;
    return outcome;
}

}  // namespace strovik::cli
