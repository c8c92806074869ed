#include "cli/health_command.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_port.hpp"
#include "core/catalogue/app_state.hpp"
#include "core/app/folder_scan.hpp"
#include "core/text/messages.hpp"
#include "core/platform/path_text.hpp"
#include "core/health/health_book.hpp"
#include "core/health/health_problem.hpp"
#include "core/health/same_bytes.hpp"
#include "core/health/stick_health.hpp"
#include "core/platform/whole_file.hpp"
#include "core/text/one_line_text.hpp"
#include "core/app/output_clash.hpp"
#ifdef STROVIK_CLI_PLOT
#include "plot/health_plot.hpp"
#include "plot/ride_plot.hpp"
#endif

namespace strovik::cli {

namespace {

constexpr std::string_view kTableOption = "--out";
constexpr std::string_view kPictureOption = "--plot";

struct StickRead {
    std::string name;  // the folder as given, as UTF-8 on one line
    std::string said;  // before each problem said of it: "name: " in a fleet
    std::vector<ride::BookLog> logs;
    std::vector<health::LogHealth> health;
    std::vector<std::string> notOpened;    // logs the scan could not open, upper-cased
    std::vector<std::string> beyondLimit;  // logs past the list's limit
};

// Lists one folder and plans its logs; false (after saying why) when the
// folder cannot be scanned.
bool planStick(const std::filesystem::path& folder, const HealthArguments& args, StickRead& stick,
               CommandOutcome& outcome, std::ostream& errors) {
    AppState state;
    CliPort port(errors, args.showProgress);
    port.logFolder = folder;
    port.said = stick.said;
    if (chooseAndScanFolder(state, port) != ScanOutcome::Scanned) return false;
    if (!state.logsNotOpened.empty() || !state.logsBeyondLimit.empty()) outcome.logsNotWhole = true;
    stick.logs = ride::planBook(state);
    stick.notOpened = state.logsNotOpened;
    stick.beyondLimit = state.logsBeyondLimit;
    return true;
}

// Reads every log of a planned stick; `said` goes before each problem.
// The token counts the bytes of every stick of the command.
void readStick(StickRead& stick, const HealthArguments& args, ReadToken& token, const std::string& said,
               CommandOutcome& outcome, std::ostream& errors) {
    CliPort port(errors, args.showProgress);
    port.watch(token);
    stick.health.resize(stick.logs.size());
    std::size_t read = 0;
    health::readHealth(stick.logs, args.jobs, &token, [&](std::size_t i, health::LogHealth&& h) {
        stick.health[i] = std::move(h);
        port.readingProgress(read++, stick.logs.size(), stick.logs[i].fileName);
    });
    port.readingProgress(stick.logs.size(), stick.logs.size(), {});
    if (token.stopped()) return;
    // Said in list order, so that nothing depends on --jobs.
    for (std::size_t i = 0; i < stick.logs.size(); ++i) {
        const std::string& name = stick.logs[i].fileName;
        if (const std::optional<std::string> problem = health::healthProblem(name, stick.health[i].end)) {
            errors << said << *problem << '\n';
            outcome.logsNotWhole = true;
        }
    }
}

// Each stick's logs in list order, then those it holds that could not be
// opened, in the order the scan met them.
bool writeTable(const std::vector<StickRead>& sticks, bool withStick, const HealthArguments& args, std::ostream& out,
                std::ostream& errors) {
    std::string text = health::healthHeaderLine(withStick);
    for (const StickRead& stick : sticks) {
        for (std::size_t i = 0; i < stick.logs.size(); ++i)
            text += health::healthLine(stick.logs[i], stick.health[i], stick.name, withStick);
        for (const std::string& name : stick.notOpened) text += health::unopenedHealthLine(name, stick.name, withStick);
    }
    if (!args.outputFile) return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())));
    const platform::WholeFileResult result = platform::writeWholeFile(*args.outputFile, text);
    if (result.written()) return true;
    const bool created = result.stage != platform::WholeFileResult::Stage::NotCreated;
    const std::string reason = plotTexts::notWrittenReason(created, result.error ? result.error.message() : "");
    const std::string path = pathText(*args.outputFile);
    errors << (created ? lines::outputCannotWrite(kTableOption, path, reason)
                       : lines::outputCannotCreate(kTableOption, path, reason));
    return false;
}

// The outputs asked for, each with its option.
std::vector<NamedOutput> outputsOf(const HealthArguments& args) {
    std::vector<NamedOutput> outputs;
    if (args.outputFile) outputs.push_back({std::string(kTableOption), *args.outputFile});
    if (args.pictureFile) outputs.push_back({std::string(kPictureOption), *args.pictureFile});
    return outputs;
}

}  // namespace

CommandOutcome healthCommand(const HealthArguments& args, std::ostream& out, std::ostream& errors) {
    CommandOutcome outcome;
#ifdef STROVIK_CLI_PLOT
    if (args.pictureFile && !plot::isImagePath(QString::fromStdString(pathText(*args.pictureFile)))) {
        errors << plotTexts::notAPicture(kPictureOption);
        outcome.usageError = true;
        return outcome;
    }
#endif
    // Before anything is read or written: no output may replace a log of
    // the sticks, nor the other output.
    if (const std::optional<std::string> clash = outputClash(outputsOf(args), args.folders)) {
        errors << *clash;
        outcome.usageError = true;
        return outcome;
    }
    // Every folder listed first: one that cannot be is a usage error
    // before a single log is read.
    const bool withStick = args.withStick || args.folders.size() > 1;
    std::vector<StickRead> sticks(args.folders.size());
    for (std::size_t s = 0; s < sticks.size(); ++s) {
        sticks[s].name = text::oneLineUtf8(pathText(args.folders[s]));
        if (withStick) sticks[s].said = sticks[s].name + ": ";
        if (!planStick(args.folders[s], args, sticks[s], outcome, errors)) {
            outcome.usageError = true;
            return outcome;
        }
    }
    // No log in any stick is a usage error, as for the ride book, and said
    // as it.
    if (std::all_of(sticks.begin(), sticks.end(), [](const StickRead& stick) { return stick.logs.empty(); })) {
        CliPort port(errors, false);
        port.messagePopup(popups::kNoFileSelected.title, popups::kNoFileSelected.text);
        outcome.usageError = true;
        return outcome;
    }
    ReadToken own;
    ReadToken& token = args.token != nullptr ? *args.token : own;
    std::uint64_t runSize = 0;
    for (const StickRead& stick : sticks) runSize += ride::bytesOf(stick.logs);
    token.setSize(runSize);
    for (StickRead& stick : sticks) {
        readStick(stick, args, token, stick.said, outcome, errors);
        // Stopped: the figures lack logs, and nothing is written.
        if (token.stopped()) return outcome;
    }
    std::vector<std::vector<health::NamedHealth>> named(sticks.size());
    std::vector<health::StickHealth> verdicts;
    for (std::size_t s = 0; s < sticks.size(); ++s) {
        StickRead& stick = sticks[s];
        named[s] = health::namedHealth(stick.logs, stick.health);
        verdicts.push_back(health::stickHealth(named[s], stick.beyondLimit));
        // What sets a log apart from its stick stands on its line too.
        for (std::size_t i = 0; i < stick.logs.size(); ++i)
            if (!verdicts.back().setApart[i].empty()) stick.health[i].addNote(verdicts.back().setApart[i], false);
    }
    if (!writeTable(sticks, withStick, args, out, errors) && args.outputFile) outcome.outputError = true;
    for (std::size_t s = 0; s < sticks.size(); ++s) errors << sticks[s].said << verdicts[s].verdict << '\n';
#ifdef STROVIK_CLI_PLOT
    if (args.pictureFile) {
        const std::string problem = plot::writeHealthPictureOffscreen(named.front(), verdicts.front(),
                                                                      *args.pictureFile);
        if (!problem.empty()) {
            errors << lines::outputCannotWrite(kPictureOption, pathText(*args.pictureFile), problem);
            outcome.outputError = true;
        }
    }
#endif
    return outcome;
}

}  // namespace strovik::cli
