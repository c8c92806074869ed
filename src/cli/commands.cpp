#include "cli/commands.hpp"

#include <algorithm>

#include "cli/cli_port.hpp"
#include "cli/cli_texts.hpp"
#include "cli/list_text.hpp"
#include "cli/named_log.hpp"
#include "core/catalogue/app_state.hpp"
#include "core/app/conversion_run.hpp"
#include "core/app/output_clash.hpp"
#include "core/app/folder_scan.hpp"
#include "core/text/messages.hpp"
#include "core/catalogue/name_case.hpp"
#include "core/platform/path_text.hpp"
#include "core/app/selection.hpp"
#include "core/platform/temp_file.hpp"
#include "core/ride/ride_book.hpp"

namespace strovik::cli {

namespace {

// The scan as the folder command does it, answered with `folder`; false
// (after saying why) when there is no folder to list.
bool scan(AppState& state, CliPort& port, const std::filesystem::path& folder, std::ostream& errors) {
    port.logFolder = folder;
    switch (chooseAndScanFolder(state, port)) {
        case ScanOutcome::Scanned:
            return true;
        case ScanOutcome::NoFolderChosen:
            errors << "No log folder given\n";
            return false;
        case ScanOutcome::FolderUnreadable:
            return false;
    }
    return false;
}

// Checks the logs chosen. Sets logsLeftOut (after saying why, unless the
// scan did) when one the user named could not be catalogued: unreadable,
// no plain file, beyond the file limit. False (after saying why) when a
// name given is not in the folder at all.
bool select(AppState& state, const std::filesystem::path& folder, const LogChoice& args, texts::Doing doing,
            std::ostream& errors, bool& logsLeftOut) {
    if (args.names.empty()) {
        selectAll(state);
        logsLeftOut = !state.logsNotOpened.empty() || !state.logsBeyondLimit.empty();
    } else {
        bool allThere = true;
        for (const std::string& name : selectByNames(state, args.names)) {
            switch (findNamedLog(state, folder, name).found) {
                case NamedLog::Found::BeyondLimit:
                    errors << texts::logBeyondLimit(name, doing);
                    logsLeftOut = true;
                    break;
                case NamedLog::Found::NotOpened:
                    // An empty log the scan has named; a pipe it passed over.
                    if (std::none_of(state.logsNotOpened.begin(), state.logsNotOpened.end(),
                                     [&](const std::string& held) { return sameNameIgnoringCase(held, name); }))
                        errors << (doing == texts::Doing::Converting ? lines::logNotOpened(name)
                                                                     : texts::logNotRead(name));
                    logsLeftOut = true;
                    break;
                default:
                    errors << texts::noLogFileInFolder(name);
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

// Every log named was left out by the scan (and said so): nothing to read.
bool allNamedLeftOut(const AppState& state, const LogChoice& choice, bool logsLeftOut) {
    return !choice.names.empty() && logsLeftOut && checkedCount(state) == 0 &&
           std::none_of(state.fileNameList.begin(), state.fileNameList.end(), [&](const LogFileEntry& entry) {
               return std::any_of(choice.names.begin(), choice.names.end(),
                                  [&](const std::string& name) { return sameNameIgnoringCase(entry.fileName, name); });
           });
}

// The scan, then the logs chosen checked. An outcome when the command
// ends there (said why): a usage error, or every log named left out.
std::optional<CommandOutcome> chooseLogs(AppState& state, CliPort& port, const std::filesystem::path& folder,
                                         const LogChoice& choice, texts::Doing doing, std::ostream& errors,
                                         bool& logsLeftOut) {
    CommandOutcome ended;
    if (!scan(state, port, folder, errors) || !select(state, folder, choice, doing, errors, logsLeftOut)) {
        ended.usageError = true;
        return ended;
    }
    if (allNamedLeftOut(state, choice, logsLeftOut)) {
        ended.logsNotWhole = true;
        return ended;
    }
    return std::nullopt;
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
    // A name in the output folder that the run may replace and that is a
    // log of the folder (a link to it, a hard link of it).
    const std::filesystem::path folders[] = {args.folder};
    if (const std::optional<std::string> clash = outputIsALog(
            conversionOutputs(args.outputFolder, withFormatExtension(".csv", args.format), "--out"), folders)) {
        errors << *clash;
        outcome.usageError = true;
        return outcome;
    }
    bool logsLeftOut = false;
    if (std::optional<CommandOutcome> ended = chooseLogs(state, port, args.folder, args.choice,
                                                         texts::Doing::Converting, errors, logsLeftOut))
        return *ended;

    port.outputFolder = args.outputFolder;
    ReadToken own;
    ReadToken& token = args.token != nullptr ? *args.token : own;
    port.watch(token);
    const RunResult result = processFiles(state, port, args.batch,
                                          {.vinText = args.vin,
                                           .naming = args.naming,
                                           .format = args.format,
                                           .jobs = args.jobs,
                                           .makeOutputFile = args.makeOutputFile},
                                          token);
    for (const std::string& name : result.outputFiles) out << name << '\n';

    // Refused: nothing was selected, or no output folder given; said why.
    outcome = conversionOutcome(result);
    outcome.logsNotWhole = outcome.logsNotWhole || logsLeftOut;
    return outcome;
}

namespace {

// Where the book goes: standard output, or a file made under a temporary
// name beside it that takes its name once complete.
class BookOutput {
public:
    BookOutput(const std::optional<std::filesystem::path>& file, std::ostream& out) : file_(file), out_(out) {
        if (file_) temp_.emplace(file_->parent_path().empty() ? std::filesystem::path(".") : file_->parent_path());
    }
    bool isOpen() const { return !temp_ || temp_->isOpen(); }
    bool write(std::string_view text) {
        if (!temp_) return static_cast<bool>(out_.write(text.data(), static_cast<std::streamsize>(text.size())));
        return temp_->write(text);
    }
    bool finish() {
        if (!temp_) return static_cast<bool>(out_.flush());
        return temp_->close() && temp_->commit(*file_);
    }

private:
    const std::optional<std::filesystem::path>& file_;
    std::ostream& out_;
    std::optional<platform::TempFile> temp_;
};

}  // namespace

CommandOutcome summaryCommand(const SummaryArguments& args, std::ostream& out, std::ostream& errors) {
    CliPort port(errors, args.showProgress);
    CommandOutcome outcome;
    if (args.outputFile) {
        const NamedOutput output{"--out", *args.outputFile};
        if (const std::optional<std::string> clash = outputClash(std::span(&output, 1), args.folders)) {
            errors << *clash;
            outcome.usageError = true;
            return outcome;
        }
    }
    bool logsLeftOut = false;
    // Every log read with the model its whole folder's conversion gives it;
    // only the chosen ones are then read for their summary, all folders'
    // logs in one reading so that a fleet of small sticks keeps every job busy.
    std::vector<ride::BookLog> chosen;
    std::vector<std::size_t> stickOf;  // the folder of each chosen log
    std::vector<std::string> sticks;
    for (std::size_t s = 0; s < args.folders.size(); ++s) {
        AppState state;
        if (std::optional<CommandOutcome> ended = chooseLogs(state, port, args.folders[s], args.choice,
                                                             texts::Doing::Reading, errors, logsLeftOut))
            return *ended;
        sticks.push_back(pathText(args.folders[s]));
        if (checkedCount(state) == 0) continue;
        std::vector<ride::BookLog> all = ride::planBook(state);
        for (std::size_t i = 0; i < all.size(); ++i)
            if (state.fileNameList[i].checked) {
                chosen.push_back(std::move(all[i]));
                stickOf.push_back(s);
            }
    }
    // Nothing chosen is a usage error, as for a conversion, and said as it.
    if (chosen.empty()) {
        port.messagePopup(popups::kNoFileSelected.title, popups::kNoFileSelected.text);
        outcome.usageError = true;
        return outcome;
    }
    const auto withStick = [&](std::size_t i, const std::string& line) {
        return args.withStick ? ride::withStickCell(sticks[stickOf[i]], line) : line;
    };

    BookOutput output(args.outputFile, out);
    if (!output.isOpen()) {
        errors << lines::summaryCannotCreate(pathText(*args.outputFile));
        outcome.outputError = true;
        return outcome;
    }
    bool written = output.write(args.withStick ? ride::withStickCell("Stick", ride::bookHeaderLine())
                                               : ride::bookHeaderLine());
    // Lines leave in list order as soon as those before them are read;
    // a line read early waits for them.
    std::vector<std::string> waiting(chosen.size());
    std::vector<LogOutcome> ends(chosen.size());
    std::vector<bool> ready(chosen.size(), false);
    std::size_t nextOut = 0;
    std::size_t read = 0;
    // Said in list order too, so that nothing depends on --jobs.
    auto tell = [&](std::size_t i) {
        const std::string stick = args.withStick ? sticks[stickOf[i]] + ": " : std::string();
        if (ends[i] == LogOutcome::CannotOpen)
            port.appendMessage(stick + lines::summaryLogNotOpened(chosen[i].fileName), MessageKind::Problem);
        if (ends[i] == LogOutcome::Damaged)
            port.appendMessage(stick + lines::summaryLogDamaged(chosen[i].fileName), MessageKind::Problem);
    };
    // The terminal's line as for a conversion: logs read so far, and the
    // bytes of all of them read.
    ReadToken own;
    ReadToken& token = args.token != nullptr ? *args.token : own;
    token.setSize(ride::bytesOf(chosen));
    port.watch(token);
    port.readingProgress(0, chosen.size(), chosen.front().fileName);
    const auto readOne = [&](std::size_t i, ride::RideSummary&& summary) {
        if (summary.end != LogOutcome::Ok) outcome.logsNotWhole = true;
        ends[i] = summary.end;
        waiting[i] = withStick(i, ride::bookLine(chosen[i], summary));
        ready[i] = true;
        for (; nextOut < chosen.size() && ready[nextOut]; ++nextOut) {
            written = written && output.write(waiting[nextOut]);
            std::string().swap(waiting[nextOut]);
            tell(nextOut);
        }
        port.readingProgress(read++, chosen.size(), chosen[i].fileName);
    };
    ride::readSummaries(chosen, args.jobs, &token, readOne);
    port.readingProgress(chosen.size(), chosen.size(), {});
    // Stopped: the book lacks logs, and its file goes unfinished.
    if (token.stopped()) return outcome;
    written = output.finish() && written;
    if (!written && args.outputFile) {
        errors << lines::summaryCannotWrite(pathText(*args.outputFile));
        outcome.outputError = true;
    }
    // Standard output that failed is told by the caller, as for every command.
    outcome.logsNotWhole = outcome.logsNotWhole || logsLeftOut;
    return outcome;
}

}  // namespace strovik::cli
