#include "core/ride/ride_book.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/csv/number_format.hpp"
#include "core/log/log_session.hpp"
#include "core/log/log_state.hpp"

namespace strovik::ride {

void BookControl::stop() {
    stop_.store(true, std::memory_order_relaxed);
    hold(false);
}

void BookControl::hold(bool on) {
    held_.store(on);
    if (!on) held_.notify_all();
}

void BookControl::waitWhileHeld() const {
    while (held_.load() && !stopped()) held_.wait(true);
}

std::vector<BookLog> planBook(const AppState& state, const BookControl* control) {
    std::vector<BookLog> logs;
    logs.reserve(state.fileNameList.size());
    auto log = std::make_unique<LogState>();
    log->logSelectedBike = state.logSelectedBike;
    for (const LogFileEntry& entry : state.fileNameList) {
        if (control != nullptr && control->stopped()) break;
        BookLog book;
        book.fileName = entry.fileName;
        book.kind = entry.kind;
        book.read.path = state.exportFilePathName / entry.diskName;
        book.read.moduleColumns = entry.moduleColumns;
        // A log that cannot be read has no VIN and leaves the model where
        // it was; its reading says why.
        static_cast<void>(readLogVin(*log, book.read.path, book.vin));
        book.read.model = log->logSelectedBike;
        book.size = logSize(book.read.path);
        logs.push_back(std::move(book));
    }
    return logs;
}

void readSummaries(std::span<const BookLog> logs, unsigned jobs, const BookControl* control,
                   const std::function<void(std::size_t, RideSummary&&)>& done, RunProgress* bytes) {
    std::atomic<std::size_t> next{0};
    std::mutex handing;
    auto work = [&] {
        for (;;) {
            if (control != nullptr) {
                control->waitWhileHeld();
                if (control->stopped()) return;
            }
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= logs.size()) return;
            std::optional<FileProgress> logBytes;
            if (bytes != nullptr) logBytes.emplace(*bytes, logs[i].size, logs[i].fileName);
            ReadControl reading;
            if (control != nullptr) reading.stop = &control->stopFlag();
            if (control != nullptr || logBytes) {
                // Called at every block read: where a held reading waits.
                reading.progress = [control, &logBytes](std::uint64_t read, std::uint64_t) {
                    if (control != nullptr) control->waitWhileHeld();
                    if (logBytes) static_cast<void>(logBytes->bytesRead(read));
                };
            }
            RideSummaryBuilder builder(FaultEpisodeBuilder::kFaultsOnly);
            RowConsumer* consumers[] = {&builder};
            readLogRows(logs[i].read, consumers, reading);
            if (builder.result().end == LogEnd::Stopped) return;
            // A log that ended at its damage counts whole.
            if (logBytes) logBytes->finish();
            RideSummary summary = builder.result();
            const std::scoped_lock lock(handing);
            done(i, std::move(summary));
        }
    };
    const std::size_t helpers = std::min<std::size_t>(std::max(jobs, 1u), logs.size()) - (logs.empty() ? 0 : 1);
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // at the system's thread limit: the ones running share the rest
        }
    }
    work();
}

std::string_view resultText(LogEnd end) {
    switch (end) {
        case LogEnd::Complete:
            return "ok";
        case LogEnd::Damaged:
            return "damaged";
        case LogEnd::Unreadable:
            return "unreadable";
        case LogEnd::Stopped:
            return "stopped";
    }
    return "unreadable";
}

namespace {

void appendLine(std::string& out, std::span<const std::string> cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        appendCsvText(out, cells[i]);
    }
    out += kLineEnd;
}

}  // namespace

std::string bookHeaderLine() {
    static const std::vector<std::string> titles = {"File",
                                                    "Kind",
                                                    "Start",
                                                    "End",
                                                    "Duration (s)",
                                                    "Rows",
                                                    "Distance (mi)",
                                                    "Top Speed (MPH)",
                                                    "Energy (kWh)",
                                                    "Regen (kWh)",
                                                    "SOC Start (%)",
                                                    "SOC End (%)",
                                                    "Max Battery Temp (C)",
                                                    "Max Motor Temp (C)",
                                                    "Max Controller Temp (C)",
                                                    "Min Cell (V)",
                                                    "Max Imbalance (mV)",
                                                    "Faults",
                                                    "VIN",
                                                    "Model",
                                                    "Result"};
    std::string line;
    appendLine(line, titles);
    return line;
}

std::string bookLine(const BookLog& log, const RideSummary& s) {
    std::string faults;
    for (const std::string& f : s.faults) {
        if (!faults.empty()) faults += " | ";
        faults += f;
    }
    const std::vector<std::string> cells = {
        log.fileName,
        log.kind == LogKind::Drive ? "DRV" : "CHG",
        s.start,
        s.endTime,
        s.durationSeconds ? std::to_string(*s.durationSeconds) : std::string(),
        std::to_string(s.rows),
        s.distance,
        s.topSpeed,
        s.energy,
        s.regen,
        s.socStart,
        s.socEnd,
        s.maxBatteryTemp,
        s.maxMotorTemp,
        s.maxControllerTemp,
        s.minCell,
        s.maxImbalance,
        faults,
        log.vin,
        std::to_string(log.read.model),
        std::string(resultText(s.end)),
    };
    std::string line;
    appendLine(line, cells);
    return line;
}

}  // namespace strovik::ride
