/*
 * Makes a StickReport from the application's state, then a page and a proposed file name from that
 * report. Logs are read in the book's order, possibly by several workers, and afterwards put in
 * content order; the health figures, bike facts, page and file name all follow that second order.
 * The logs and their readings are parallel vectors matched by index, so whatever reorders one must
 * reorder the other.
 */
#include "core/report/stick_report.hpp"

#include <algorithm>
#include <utility>

#include "core/health/health_problem.hpp"
#include "core/health/same_bytes.hpp"
#include "core/platform/path_text.hpp"
#include "core/report/report_page.hpp"
#include "core/text/windows_1252.hpp"

namespace strovik::report {

namespace {

// The logs in the order their own clocks give (by name where they do not
// tell): the list's order follows the files' dates, which a copy of the
// stick need not keep, and the page must depend on the logs' bytes alone.
void contentOrder(std::vector<ride::BookLog>& logs, std::vector<ReportLog>& read) {
    std::vector<std::size_t> order(logs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& ta = read[a].health.startSeconds;
        const auto& tb = read[b].health.startSeconds;
        // Logs with a clock come before those without. Deciding this first keeps the order
        // consistent for std::sort, since the times are compared only when both exist: starts 200,
        // none, 100 become 100, 200, none.
        if (ta.has_value() != tb.has_value()) return ta.has_value();
        if (ta && *ta != *tb) return *ta < *tb;
        return logs[a].fileName < logs[b].fileName;
    });
    std::vector<ride::BookLog> sortedLogs;
    std::vector<ReportLog> sortedRead;
    for (const std::size_t i : order) {
        sortedLogs.push_back(std::move(logs[i]));
        sortedRead.push_back(std::move(read[i]));
    }
    logs = std::move(sortedLogs);
    read = std::move(sortedRead);
}

// A name's characters a file system may refuse, made blanks.
std::string fileNameSafe(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            c = ' ';
    return name;
}

}  // namespace

std::optional<StickReport> readStickReport(const AppState& state, unsigned jobs, ReadToken* token,
                                           const ReportProgress& progress, std::string version) {
    StickReport r;
    r.logs = ride::planBook(state);
    // Sized before reading, since logs may finish in any order and each is stored at its own
    // index.
    r.read.resize(r.logs.size());
    std::size_t done = 0;
    readReportLogs(r.logs, jobs, token, [&](std::size_t i, ReportLog&& log) {
        r.read[i] = std::move(log);
        // Passes the number finished before this log: with three logs the calls give 0, 1, 2, and
        // the call after the reading gives 3.
        if (progress) progress(done++, r.logs.size(), r.logs[i].fileName);
    });
    if (progress) progress(r.logs.size(), r.logs.size(), {});
    if (token != nullptr && token->stopped()) return std::nullopt;
    // Gathered before the reordering, so problems keep the book's order.
    for (std::size_t i = 0; i < r.logs.size(); ++i)
        if (const std::optional<std::string> problem = health::healthProblem(r.logs[i].fileName, r.read[i].health.end))
            r.problems.push_back(*problem);
    // Must precede the loop below, which copies figures and prints out by index.
    contentOrder(r.logs, r.read);

    std::vector<LogPrint> prints;
    std::vector<health::LogHealth> figures;
    for (std::size_t i = 0; i < r.logs.size(); ++i) {
        figures.push_back(r.read[i].health);
        prints.push_back({r.logs[i].fileName, r.read[i].file});
    }
    r.stick = health::stickHealth(health::namedHealth(r.logs, figures), state.logsBeyondLimit);
    r.bike = bikeFacts(r.logs, r.read);
    // The fingerprint takes its prints by file name, whatever the logs' clocks say.
    std::sort(prints.begin(), prints.end(),
              [](const LogPrint& a, const LogPrint& b) { return a.fileName < b.fileName; });
    r.fingerprint = fingerprintOf(std::move(prints), std::move(version));
    return r;
}

std::string stickReportPage(const StickReport& report, const std::optional<std::string>& date) {
    // The input only refers to the report's data, which is enough because the page is returned as
    // a string of its own.
    return reportPage({report.logs, report.read, report.stick, report.bike, report.fingerprint, date});
}

std::filesystem::path proposedReportName(const StickReport& report, const std::filesystem::path& folder) {
    std::string owner;
    // The last log with a VIN wins, which in content order is the latest one by clock unless a log
    // without a clock also has one.
    for (const ride::BookLog& log : report.logs)
        if (!log.vin.empty()) owner = text::windows1252ToUtf8(log.vin);
    if (owner.empty()) owner = pathText(std::filesystem::absolute(folder).lexically_normal().filename());
    // Reached when the path has no last part, as with a root folder.
    if (owner.empty()) owner = "stick";
    std::string last;
    for (const ReportLog& log : report.read)
        if (log.health.start.size() >= 10) last = std::max(last, log.health.start.substr(0, 10));
    return pathFromText(fileNameSafe(owner + " battery report" + (last.empty() ? "" : " " + last) + ".html"));
}

}  // namespace strovik::report
