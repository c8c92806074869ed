#include "cli/report_command.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "cli/cli_port.hpp"
#include "core/app/folder_scan.hpp"
#include "core/app/output_clash.hpp"
#include "core/catalogue/app_state.hpp"
#include "core/health/same_bytes.hpp"
#include "core/health/stick_health.hpp"
#include "core/platform/path_text.hpp"
#include "core/platform/whole_file.hpp"
#include "core/report/bike_facts.hpp"
#include "core/report/fingerprint.hpp"
#include "core/report/report_page.hpp"
#include "core/report/report_read.hpp"
#include "core/text/messages.hpp"
#include "core/text/windows_1252.hpp"

namespace strovik::cli {

namespace {

constexpr std::string_view kPageOption = "--out";

// A name's characters a file system may refuse, made blanks.
std::string fileNameSafe(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            c = ' ';
    return name;
}

std::filesystem::path defaultName(const ReportArguments& args, const std::vector<ride::BookLog>& logs,
                                  const std::vector<report::ReportLog>& read) {
    std::string owner;
    for (const ride::BookLog& log : logs)
        if (!log.vin.empty()) owner = text::windows1252ToUtf8(log.vin);
    if (owner.empty()) owner = pathText(std::filesystem::absolute(args.folder).lexically_normal().filename());
    if (owner.empty()) owner = "stick";
    std::string last;
    for (const report::ReportLog& log : read)
        if (log.health.start.size() >= 10) last = std::max(last, log.health.start.substr(0, 10));
    return pathFromText(fileNameSafe(owner + " battery report" + (last.empty() ? "" : " " + last) + ".html"));
}

// The logs in the order their own clocks give (by name where they do not
// tell): the list's order follows the files' dates, which a copy of the
// stick need not keep, and the page must depend on the logs' bytes alone.
void contentOrder(std::vector<ride::BookLog>& logs, std::vector<report::ReportLog>& read) {
    std::vector<std::size_t> order(logs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& ta = read[a].health.startSeconds;
        const auto& tb = read[b].health.startSeconds;
        if (ta.has_value() != tb.has_value()) return ta.has_value();
        if (ta && *ta != *tb) return *ta < *tb;
        return logs[a].fileName < logs[b].fileName;
    });
    std::vector<ride::BookLog> sortedLogs;
    std::vector<report::ReportLog> sortedRead;
    for (const std::size_t i : order) {
        sortedLogs.push_back(std::move(logs[i]));
        sortedRead.push_back(std::move(read[i]));
    }
    logs = std::move(sortedLogs);
    read = std::move(sortedRead);
}

}  // namespace

bool validReportDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    using namespace std::chrono;
    const year_month_day day{year{std::stoi(text.substr(0, 4))},
                             month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
                             std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
    return day.ok();
}

CommandOutcome reportCommand(const ReportArguments& args, std::ostream& out, std::ostream& errors) {
    CommandOutcome outcome;
    const std::filesystem::path folders[] = {args.folder};
    // Before anything is read: the page may not replace a log of the stick.
    if (args.outputFile) {
        const NamedOutput page[] = {{std::string(kPageOption), *args.outputFile}};
        if (const std::optional<std::string> clash = outputClash(page, folders)) {
            errors << *clash;
            outcome.usageError = true;
            return outcome;
        }
    }
    AppState state;
    CliPort port(errors, args.showProgress);
    port.logFolder = args.folder;
    if (chooseAndScanFolder(state, port) != ScanOutcome::Scanned) {
        outcome.usageError = true;
        return outcome;
    }
    if (!state.logsNotOpened.empty() || !state.logsBeyondLimit.empty()) outcome.logsNotWhole = true;
    std::vector<ride::BookLog> logs = ride::planBook(state);
    // No log is a usage error, as for the ride book and health, and said as it.
    if (logs.empty()) {
        port.messagePopup(popups::kNoFileSelected.title, popups::kNoFileSelected.text);
        outcome.usageError = true;
        return outcome;
    }

    ReadToken own;
    ReadToken& token = args.token != nullptr ? *args.token : own;
    std::uint64_t runSize = 0;
    for (const ride::BookLog& log : logs) runSize += log.size;
    token.setSize(runSize);
    port.watch(token);
    std::vector<report::ReportLog> read(logs.size());
    std::size_t done = 0;
    report::readReportLogs(logs, args.jobs, &token, [&](std::size_t i, report::ReportLog&& log) {
        read[i] = std::move(log);
        port.conversionProgress(done++, logs.size(), logs[i].fileName);
    });
    port.conversionProgress(logs.size(), logs.size(), {});
    if (token.stopped()) return outcome;
    contentOrder(logs, read);

    std::vector<health::NamedHealth> named;
    std::vector<report::LogPrint> prints;
    std::vector<health::LogHealth> figures;
    for (const report::ReportLog& log : read) figures.push_back(log.health);
    const auto same = health::sameBytes(logs, figures);
    // Said in list order, so that nothing depends on --jobs.
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const std::string& name = logs[i].fileName;
        named.push_back({name, read[i].health, same[i] ? logs[*same[i]].fileName : std::string()});
        prints.push_back({name, read[i].file});
        if (read[i].health.end == LogOutcome::CannotOpen) {
            errors << "File " << name << " could not be opened or is empty; it has no health figures.\n";
            outcome.logsNotWhole = true;
        } else if (read[i].health.end == LogOutcome::Damaged) {
            errors << "File " << name
                   << " is damaged or truncated; its health figures cover the rows before the damage.\n";
            outcome.logsNotWhole = true;
        }
    }
    const health::StickHealth stick = health::stickHealth(named, state.logsBeyondLimit);
    const report::BikeFacts bike = report::bikeFacts(logs, read);
    std::sort(prints.begin(), prints.end(),
              [](const report::LogPrint& a, const report::LogPrint& b) { return a.fileName < b.fileName; });
    const report::Fingerprint fingerprint = report::fingerprintOf(std::move(prints), args.version);
    const std::string page = report::reportPage({logs, read, stick, bike, fingerprint, args.date});

    const std::filesystem::path file = args.outputFile ? *args.outputFile : defaultName(args, logs, read);
    if (!args.outputFile) {
        // The name the logs gave it, checked as a name given would have been.
        const NamedOutput page[] = {{std::string(kPageOption), file}};
        if (const std::optional<std::string> clash = outputClash(page, folders)) {
            errors << *clash;
            outcome.usageError = true;
            return outcome;
        }
    }
    const platform::WholeFileResult written = platform::writeWholeFile(file, page);
    if (!written.written()) {
        const bool created = written.stage != platform::WholeFileResult::Stage::NotCreated;
        const std::string reason = plotTexts::notWrittenReason(created, written.error ? written.error.message() : "");
        errors << (created ? lines::outputCannotWrite(kPageOption, pathText(file), reason)
                           : lines::outputCannotCreate(kPageOption, pathText(file), reason));
        outcome.outputError = true;
        return outcome;
    }
    errors << stick.verdict << '\n';
    out << pathText(file) << '\n';
    return outcome;
}

}  // namespace strovik::cli
