/*
 * Turns a list of catalogued logs into the lines of a CSV table. Planning gathers each log's path,
 * model, VIN and size. The summaries are then read by a pool of threads that take indices from one
 * shared counter and stop through one shared token, and each summary reaches the caller's callback
 * under a mutex. Since logs finish in no fixed order, the index passed with a summary is what ties
 * it to its log. The text functions share no state, and the header and the log lines take their
 * figure columns from the same array.
 */
#include "core/ride/ride_book.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "core/format/number_format.hpp"
#include "core/log/log_session.hpp"
#include "core/log/log_state.hpp"
#include "core/platform/worker_threads.hpp"
#include "core/text/windows_1252.hpp"

namespace strovik::ride {

std::vector<BookLog> planBook(const AppState& state, const ReadToken* token) {
    std::vector<BookLog> logs;
    logs.reserve(state.fileNameList.size());
    // One state serves every entry, so the model must be set on it again before each preamble is
    // read.
    auto log = std::make_unique<LogState>();
    for (const LogFileEntry& entry : state.fileNameList) {
        // Checked between entries, so a stopped plan is a prefix of the list whose logs are all
        // completely filled in.
        if (token != nullptr && token->stopped()) break;
        BookLog book;
        book.fileName = entry.fileName;
        book.kind = entry.kind;
        book.read.path = state.exportFilePathName / entry.diskName;
        book.read.moduleColumns = entry.moduleColumns;
        book.read.model = entry.logSelectedBike;
        // A log that cannot be read has no VIN; its reading says why.
        log->logSelectedBike = entry.logSelectedBike;
        static_cast<void>(readLogVin(*log, book.read.path, book.vin));
        // The VIN its conversion uses: its own only when whole.
        if (!isWholeVin(book.vin)) book.vin.clear();
        book.size = logSize(book.read.path);
        logs.push_back(std::move(book));
    }
    return logs;
}

std::uint64_t bytesOf(std::span<const BookLog> logs) {
    std::uint64_t bytes = 0;
    for (const BookLog& log : logs) bytes += log.size;
    return bytes;
}

void readEachLog(std::span<const BookLog> logs, unsigned jobs, ReadToken* token, const ReadOne& readOne) {
    // Stands in when the caller passes no token, so the loop below needs no null checks.
    ReadToken unwatched;
    ReadToken& run = token != nullptr ? *token : unwatched;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            run.waitWhileHeld();
            if (run.stopped()) return;
            // The atomic increment gives each index to one thread only. Relaxed order is enough
            // because no other data is passed through the counter. Threads that find the list used
            // up push it past the end, which the next check catches.
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= logs.size()) return;
            LogRead reading(run, logs[i].size, logs[i].fileName);
            if (readOne(i, reading) == LogOutcome::Stopped) return;
        }
    };
    // The calling thread works too, so it is taken off the count: 4 jobs and 10 logs give 3
    // helpers, 0 jobs and 3 logs give none. An empty list subtracts nothing, as 0 - 1 would wrap
    // round to a huge unsigned number.
    const std::size_t helpers = std::min<std::size_t>(std::max(jobs, 1u), logs.size()) - (logs.empty() ? 0 : 1);
    platform::WorkerThreads threads;
    for (std::size_t t = 0; t < helpers; ++t)
        if (!threads.start(work)) break;  // at the system's thread limit: the ones running share the rest
    work();
    // The helpers use the counter, the token and the work function by reference, so they must end
    // before this function returns.
    threads.join();
}

void readSummaries(std::span<const BookLog> logs, unsigned jobs, ReadToken* token,
                   const std::function<void(std::size_t, RideSummary&&)>& done) {
    std::mutex handing;
    readEachLog(logs, jobs, token, [&](std::size_t i, LogRead& reading) {
        RideSummaryBuilder builder(FaultEpisodeBuilder::kFaultsOnly);
        RideConsumer* consumers[] = {&builder};
        readRideRows(logs[i].read, consumers, &reading);
        // Leaves before finish() and the callback, so a log cut short is neither counted whole nor
        // reported.
        if (builder.result().end == LogOutcome::Stopped) return LogOutcome::Stopped;
        reading.finish();
        RideSummary summary = builder.result();
        // Copied first, because the summary is moved away before the return.
        const LogOutcome end = summary.end;
        // Held for the whole callback: a slow one delays other threads that have a summary to hand
        // over, but not those still reading.
        const std::scoped_lock lock(handing);
        done(i, std::move(summary));
        return end;
    });
}

std::string_view resultText(LogOutcome end) {
    switch (end) {
        case LogOutcome::Ok:
            return "ok";
        case LogOutcome::Damaged:
            return "damaged";
        case LogOutcome::CannotOpen:
            return "unreadable";
        case LogOutcome::Stopped:
            return "stopped";
    }
    return "unreadable";
}

void appendCsvLine(std::string& out, std::span<const std::string> cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        appendCsvText(out, cells[i]);
    }
    out += kLineEnd;
}

namespace {

// The table's columns: a ride leaves the charge figures empty and a charge
// the ride figures (figuresOf).
struct BookColumn {
    const char* title;
    std::string RideSummary::*figure;
};
// The order here is the column order of both header and lines, so a new figure needs only a new
// entry. The cells before and after the figures are listed separately in bookHeaderLine and
// bookLine and must be kept in step by hand.
constexpr BookColumn kFigureColumns[] = {
    {"Distance (mi)", &RideSummary::distance},
    {"Top Speed (MPH)", &RideSummary::topSpeed},
    {"Average Speed (MPH)", &RideSummary::averageSpeed},
    {"Energy Used (kWh)", &RideSummary::energy},
    {"Regen (kWh)", &RideSummary::regen},
    {"Efficiency (Wh/mi)", &RideSummary::efficiency},
    {"Energy Charged (kWh)", &RideSummary::energyCharged},
    {"Charge (Ah)", &RideSummary::chargeAh},
    {"Charge Time (s)", &RideSummary::chargeSeconds},
    {"Peak Charge Power (kW)", &RideSummary::peakChargePower},
    {"SOC Start (%)", &RideSummary::socStart},
    {"SOC End (%)", &RideSummary::socEnd},
    {"Capacity Estimate (Ah)", &RideSummary::capacityEstimate},
    {"Max Battery Temp (C)", &RideSummary::maxBatteryTemp},
    {"Max Motor Temp (C)", &RideSummary::maxMotorTemp},
    {"Max Controller Temp (C)", &RideSummary::maxControllerTemp},
    {"Max Charger Temp (C)", &RideSummary::maxChargerTemp},
    {"Min Cell (V)", &RideSummary::minCell},
    {"Max Imbalance (mV)", &RideSummary::maxImbalance},
    {"Min Cell at End (V)", &RideSummary::minCellAtEnd},
    {"End Imbalance (mV)", &RideSummary::endImbalance},
};

}  // namespace

std::string bookHeaderLine() {
    std::vector<std::string> titles = {"File", "Kind", "Start", "End", "Duration (s)", "Rows"};
    for (const BookColumn& c : kFigureColumns) titles.emplace_back(c.title);
    for (const char* title : {"Faults", "VIN", "Model", "Result"}) titles.emplace_back(title);
    std::string line;
    appendCsvLine(line, titles);
    return line;
}

std::string bookLine(const BookLog& log, const RideSummary& summary) {
    const RideSummary s = figuresOf(summary, log.kind == LogKind::Drive ? RideKind::Ride : RideKind::Charge);
    std::string faults;
    for (const FaultName& f : s.faults) {
        if (!faults.empty()) faults += " | ";
        faults += f.text();
    }
    std::vector<std::string> cells = {
        log.fileName,
        log.kind == LogKind::Drive ? "DRV" : "CHG",
        s.start,
        s.endTime,
        s.durationSeconds ? std::to_string(*s.durationSeconds) : std::string(),
        std::to_string(s.rows),
    };
    // The member pointer c.figure is evaluated first, then applied to s.
    for (const BookColumn& c : kFigureColumns) cells.push_back(s.*c.figure);
    // Texts of the log are bytes; the table is UTF-8.
    cells.push_back(text::windows1252ToUtf8(faults));
    cells.push_back(text::windows1252ToUtf8(log.vin));
    cells.push_back(std::to_string(log.read.model));
    cells.emplace_back(resultText(s.end));
    std::string line;
    appendCsvLine(line, cells);
    return line;
}

// The line goes in unchanged with its own line end, so none is added here.
std::string withStickCell(std::string_view stick, std::string_view line) {
    std::string out;
    appendCsvText(out, stick);
    out += ',';
    out += line;
    return out;
}

}  // namespace strovik::ride
