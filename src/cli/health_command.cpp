#include "cli/health_command.hpp"

#include <string>

#include "cli/cli_port.hpp"
#include "core/catalogue/app_state.hpp"
#include "core/app/folder_scan.hpp"
#include "core/text/messages.hpp"
#include "core/platform/path_text.hpp"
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
// The token counts the bytes of every stick of the command.
void readStick(StickRead& stick, const HealthArguments& args, ReadToken& token, const std::string& said,
               CommandOutcome& outcome, std::ostream& errors) {
    CliPort port(errors, args.showProgress);
    port.watch(token);
    stick.health.resize(stick.logs.size());
    std::size_t read = 0;
    health::readHealth(stick.logs, args.jobs, &token, [&](std::size_t i, health::LogHealth&& h) {
        stick.health[i] = std::move(h);
        port.conversionProgress(read++, stick.logs.size(), stick.logs[i].fileName);
    });
    port.conversionProgress(stick.logs.size(), stick.logs.size(), {});
    if (token.stopped()) return;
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
    ReadToken own;
    ReadToken& token = args.token != nullptr ? *args.token : own;
    std::uint64_t runSize = 0;
    for (const StickRead& stick : sticks)
        for (const ride::BookLog& log : stick.logs) runSize += log.size;
    token.setSize(runSize);
    for (StickRead& stick : sticks) {
        readStick(stick, args, token, withStick ? stick.name + ": " : std::string(), outcome, errors);
        // Stopped: the figures lack logs, and nothing is written.
        if (token.stopped()) return outcome;
    }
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
