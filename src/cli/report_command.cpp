/*
 * Builds one HTML page about the logs of one or more folders and writes it to a file. The command
 * works in passes over one vector of sticks: the first scans the folders and adds up their log
 * sizes, the second reads the logs into reports, and the last prints the verdicts once the page is
 * written. Usage errors return before the page is written, while problems within logs only mark
 * the outcome and the page is still made. The file's name is either given or derived from the
 * reports, and in both cases it is checked against the folders before writing.
 */
#include "cli/report_command.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "cli/cli_port.hpp"
#include "core/app/folder_scan.hpp"
#include "core/app/output_clash.hpp"
#include "core/catalogue/app_state.hpp"
#include "core/platform/path_text.hpp"
#include "core/platform/whole_file.hpp"
#include "core/report/fleet_page.hpp"
#include "core/report/stick_report.hpp"
#include "core/text/messages.hpp"
#include "core/text/one_line_text.hpp"

namespace strovik::cli {

namespace {

constexpr std::string_view kPageOption = "--out";

// Filled in two steps: the scan sets all but `report`, which stays empty until the stick's logs
// are read. Code that dereferences `report` must run after that.
struct StickToReport {
    std::filesystem::path folder;
    std::string name;  // as given, as UTF-8 on one line
    std::string said;  // before each problem said of it: "name: " on a fleet's page
    AppState state;
    std::optional<report::StickReport> report;
};

// "fleet battery report <date of the fleet's last log>.html".
std::filesystem::path fleetName(const std::vector<StickToReport>& sticks) {
    // The dates are compared as text, which finds the latest day as long as the ten characters run
    // year, month, day. A shorter start is passed over; if no log has a usable one, the name is
    // "fleet battery report.html".
    std::string last;
    for (const StickToReport& stick : sticks)
        for (const report::ReportLog& log : stick.report->read)
            if (log.health.start.size() >= 10) last = std::max(last, log.health.start.substr(0, 10));
    return pathFromText("fleet battery report" + (last.empty() ? "" : " " + last) + ".html");
}

}  // namespace

// The shape is tested first, so that std::stoi below meets only digits and cannot throw.
bool validReportDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    using namespace std::chrono;
    const year_month_day day{year{std::stoi(text.substr(0, 4))},
                             month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
                             std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
    // Refuses days the calendar lacks: 2023-02-29 fails, 2024-02-29 passes.
    return day.ok();
}

CommandOutcome reportCommand(const ReportArguments& args, std::ostream& out, std::ostream& errors) {
    CommandOutcome outcome;
    // Before anything is read: the page may not replace a log of a stick.
    if (args.outputFile) {
        const NamedOutput page[] = {{std::string(kPageOption), *args.outputFile}};
        if (const std::optional<std::string> clash = outputClash(page, args.folders)) {
            errors << *clash;
            outcome.usageError = true;
            return outcome;
        }
    }
    // Every folder listed first: one that cannot be is a usage error before
    // a single log is read.
    const bool fleet = args.fleet || args.folders.size() > 1;
    // Sized once and not resized later: the fleet page is given pointers to the reports inside
    // these elements.
    std::vector<StickToReport> sticks(args.folders.size());
    std::uint64_t runSize = 0;
    bool anyLog = false;
    for (std::size_t s = 0; s < sticks.size(); ++s) {
        StickToReport& stick = sticks[s];
        stick.folder = args.folders[s];
        stick.name = text::oneLineUtf8(pathText(stick.folder));
        if (fleet) stick.said = stick.name + ": ";
        CliPort port(errors, args.showProgress);
        port.logFolder = stick.folder;
        port.said = stick.said;
        if (chooseAndScanFolder(stick.state, port) != ScanOutcome::Scanned) {
            outcome.usageError = true;
            return outcome;
        }
        // Logs left out by the scan do not stop the run; they only show in the outcome.
        if (!stick.state.logsNotOpened.empty() || !stick.state.logsBeyondLimit.empty()) outcome.logsNotWhole = true;
        for (const LogFileEntry& log : stick.state.fileNameList) runSize += log.sizeBytes;
        // A stick without logs is accepted as long as another has some.
        anyLog = anyLog || !stick.state.fileNameList.empty();
    }
    // No log is a usage error, as for the ride book and health, and said as it.
    if (!anyLog) {
        CliPort port(errors, false);
        port.messagePopup(popups::kNoFileSelected.title, popups::kNoFileSelected.text);
        outcome.usageError = true;
        return outcome;
    }

    // Stands in when the caller passes no token, so the code below has one either way. It is
    // declared outside the loop because one token serves all the sticks.
    ReadToken own;
    ReadToken& token = args.token != nullptr ? *args.token : own;
    // The total over all sticks, set before the first log is read.
    token.setSize(runSize);
    for (StickToReport& stick : sticks) {
        CliPort port(errors, args.showProgress);
        port.watch(token);
        stick.report = report::readStickReport(
            stick.state, args.jobs, &token,
            [&](std::size_t done, std::size_t count, std::string_view name) {
                port.readingProgress(done, count, name);
            },
            args.version);
        // Without a report the command ends here: no page is written, and the outcome holds only
        // what was gathered so far.
        if (!stick.report) return outcome;
        for (const std::string& problem : stick.report->problems) errors << stick.said << problem << '\n';
        if (!stick.report->problems.empty()) outcome.logsNotWhole = true;
    }

    std::string page;
    if (fleet) {
        std::vector<report::FleetStick> fleetSticks;
        // The report is passed by address, so `sticks` must outlive `fleetSticks`.
        for (const StickToReport& stick : sticks) fleetSticks.push_back({stick.name, &*stick.report});
        page = report::fleetPage(fleetSticks, args.date);
    } else {
        page = report::stickReportPage(*sticks.front().report, args.date);
    }
    // Both derived names depend on the reports, so this cannot move ahead of the reading.
    const std::filesystem::path file = args.outputFile ? *args.outputFile
                                                       : (fleet ? fleetName(sticks)
                                                                : report::proposedReportName(*sticks.front().report,
                                                                                             args.folders.front()));
    // A given name was already checked at the top; a derived one is known only now, and must be
    // checked before the write below.
    if (!args.outputFile) {
        // The name the logs gave it, checked as a name given would have been.
        const NamedOutput named[] = {{std::string(kPageOption), file}};
        if (const std::optional<std::string> clash = outputClash(named, args.folders)) {
            errors << *clash;
            outcome.usageError = true;
            return outcome;
        }
    }
    const platform::WholeFileResult written = platform::writeWholeFile(file, page);
    if (!written.written()) {
        // The stage decides the wording: a file that was never created is reported differently
        // from one that failed later.
        const bool created = written.stage != platform::WholeFileResult::Stage::NotCreated;
        const std::string reason = plotTexts::notWrittenReason(created, written.error ? written.error.message() : "");
        errors << (created ? lines::outputCannotWrite(kPageOption, pathText(file), reason)
                           : lines::outputCannotCreate(kPageOption, pathText(file), reason));
        outcome.outputError = true;
        return outcome;
    }
    // Verdicts go to the error stream, which leaves the page's path as the only text this function
    // itself prints to `out`.
    for (const StickToReport& stick : sticks) errors << stick.said << stick.report->stick.verdict << '\n';
    out << pathText(file) << '\n';
    return outcome;
}

}  // namespace strovik::cli
