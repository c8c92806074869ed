#include "core/app/conversion_run.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "core/app/output_names.hpp"
#include "core/csv/block_turns.hpp"
#include "core/csv/csv_file.hpp"
#include "core/csv/csv_writer.hpp"
#include "core/csv/output_buffer.hpp"
#include "core/log/log_file_parser.hpp"

namespace strovik {

namespace {

constexpr std::string_view kOutputFolderError = "Output Folder Error";

// What reading a log's preamble (VIN mode) tells: the model it is read
// with from there on and its own VIN (empty when it has none).
struct Preamble {
    int model = 0;
    std::string vin;
};

Preamble readPreamble(LogState& log, const std::filesystem::path& logPath) {
    std::uint8_t unusedKind = 0;
    std::uint8_t unusedColumns = 0;
    Preamble preamble;
    parseAndWriteLogFile(log, logPath, ParseMode::Vin, unusedKind, unusedColumns, nullptr, preamble.vin);
    preamble.model = log.logSelectedBike;
    return preamble;
}

// One run's view of the messages it adds and the counts it keeps.
class Report {
public:
    Report(UiPort& port, RunResult& result) : port_(port), result_(result) {}

    void outputOpened(const std::string& outputName) { port_.appendMessage(outputName + "\n", MessageKind::OutputName); }

    void logRead(const std::string& fileName, int parseResult, bool modulesBeyondColumns, std::uint8_t columns) {
        if (parseResult == kParseCannotOpen) {
            ++result_.unreadableLogs;
            problem("File " + fileName + " could not be opened or is empty; nothing of it was converted.\n");
        } else if (parseResult == kParseDamaged) {
            ++result_.damagedLogs;
            problem("File " + fileName + " is damaged or truncated; its rows end where the damage starts.\n");
        }
        if (modulesBeyondColumns)
            problem("File " + fileName + ": module monitors beyond the " + std::to_string(columns) +
                    " column(s) of the header were left out.\n");
    }

    void leftOutOfBatch(const std::string& fileName, int model, int headerModel) {
        ++result_.logsLeftOut;
        problem("File " + fileName + " was left out of the batch: its vehicle model (" + std::to_string(model) +
                ") differs from the model of the batch header (" + std::to_string(headerModel) + ").\n");
    }

    void openFailed(const std::string& outputName, std::string_view popupText) {
        result_.status = RunStatus::OutputError;
        problem("Output file " + outputName + " could not be opened.\n");
        port_.messagePopup(kOutputFolderError, popupText);
    }

    void writeFailed(const std::string& outputName) {
        result_.status = RunStatus::OutputError;
        problem("Output file " + outputName + " could not be written completely; it is incomplete.\n");
        port_.messagePopup(kOutputFolderError, "Output File Write Error");
    }

    void written(const std::string& outputName) { result_.outputFiles.push_back(outputName); }

    void cancelled(std::size_t started, std::size_t count) {
        result_.status = RunStatus::Cancelled;
        port_.appendMessage("Conversion cancelled after " + std::to_string(started) + " of " +
                                std::to_string(count) + " file(s).\n",
                            MessageKind::Notice);
    }

private:
    void problem(const std::string& text) { port_.appendMessage(text, MessageKind::Problem); }

    UiPort& port_;
    RunResult& result_;
};

// ---- Single mode --------------------------------------------------------

struct PlannedFile {
    std::string fileName;  // upper-cased, for messages
    std::filesystem::path logPath;
    int model = 0;  // the model the log is read with (after its own preamble)
    std::uint8_t moduleColumns = 0;
    std::string outputName;
};

struct FileOutcome {
    bool opened = false;
    bool written = false;
    int parseResult = kParseOk;
    bool modulesBeyondColumns = false;
};

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

// Two logs of one run that would get the same name must not overwrite one
// another. Case is ignored so that every file system keeps both.
std::string unusedName(const std::string& name, const std::vector<PlannedFile>& plan) {
    auto taken = [&](const std::string& candidate) {
        return std::any_of(plan.begin(), plan.end(),
                           [&](const PlannedFile& p) { return sameNameIgnoringCase(p.outputName, candidate); });
    };
    if (!taken(name)) return name;
    const std::string base = name.substr(0, name.size() - 4);  // every name ends in ".csv"
    for (std::size_t n = 2;; ++n) {
        std::string candidate = base + " (" + std::to_string(n) + ").csv";
        if (!taken(candidate)) return candidate;
    }
}

// Reads every checked log's preamble in list order: the model each is read
// with (a log without a capabilities record takes the one before it) and
// the VIN its name uses. This fixes everything a log's conversion depends
// on, so that the logs can then be converted in any order or at once.
std::vector<PlannedFile> planSingleRun(const AppState& state, const std::vector<std::size_t>& checked,
                                       const ConversionOptions& options) {
    std::vector<PlannedFile> plan;
    auto log = std::make_unique<LogState>();
    log->logSelectedBike = state.logSelectedBike;
    for (std::size_t index : checked) {
        const LogFileEntry& entry = state.fileNameList[index];
        PlannedFile file;
        file.fileName = entry.fileName;
        file.logPath = state.exportFilePathName / entry.diskName;
        const Preamble preamble = readPreamble(*log, file.logPath);
        file.model = preamble.model;
        file.moduleColumns = entry.moduleColumns;
        file.outputName = unusedName(
            singleOutputName(entry.label, chooseVin(preamble.vin, options.vinText), options.naming), plan);
        plan.push_back(std::move(file));
    }
    return plan;
}

// One log into its own CSV file at `outputPath`.
class SingleConversion {
public:
    SingleConversion(const PlannedFile& file, const std::filesystem::path& outputPath)
        : file_(file), sink_(outputPath) {}

    bool opened() const { return sink_.isOpen(); }

    // With `writers` above 1, that many threads share the file, each
    // formatting every writers-th block of rows (see BlockTurns). The rows
    // carry the VIN text; a long one typed by the user would make the
    // blocks a writer holds until its turn too large, so it keeps to one.
    FileOutcome convert(const std::string& userVin, unsigned writers = 1) {
        if (writers > 1 && userVin.size() <= kLongestSharedVin) {
            if (const std::optional<FileOutcome> shared = convertShared(userVin, writers)) return *shared;
            // The writers did not read the same log (it changed meanwhile):
            // once more by one writer, which reads it once.
            if (!sink_.restart()) return FileOutcome{.opened = true};
        }
        FileOutcome outcome;
        outcome.opened = true;
        CsvFile csv(sink_);
        const Written written = writeRows(csv, userVin, /*header=*/true);
        outcome.parseResult = written.parseResult;
        outcome.modulesBeyondColumns = written.modulesBeyondColumns;
        outcome.written = csv.out.finish();
        return outcome;
    }

private:
    static constexpr std::size_t kLongestSharedVin = 64;

    struct Written {
        int parseResult = 0;
        std::uint64_t rows = 0;
        bool modulesBeyondColumns = false;
        bool complete = false;  // shared writers: every block of its own went out
    };

    Written writeRows(CsvFile& csv, const std::string& userVin, bool header) {
        auto log = std::make_unique<LogState>();
        log->logSelectedBike = file_.model;
        if (header) {
            writeCompleteRowHeader(csv, file_.model, file_.moduleColumns);
        } else {
            beginRows(csv, file_.moduleColumns);
        }
        std::uint8_t unusedKind = 0;
        std::uint8_t unusedColumns = 0;
        std::string vin = userVin;
        Written written;
        written.parseResult =
            parseAndWriteLogFile(*log, file_.logPath, ParseMode::Export, unusedKind, unusedColumns, &csv, vin);
        written.rows = csv.rowsSeen;
        written.modulesBeyondColumns = csv.modulesBeyondColumns;
        return written;
    }

    Written writeShare(BlockTurns& turns, std::uint32_t writer, const std::string& userVin) {
        CsvFile csv(sink_);
        csv.out.shareFile(turns, writer);
        Written written = writeRows(csv, userVin, writer == 0);
        written.complete = csv.out.finish();
        return written;
    }

    // Empty when the writers saw different logs.
    std::optional<FileOutcome> convertShared(const std::string& userVin, unsigned writers) {
        BlockTurns turns(sink_, writers);
        std::vector<Written> results(writers);
        {
            std::vector<std::jthread> others;
            for (std::uint32_t w = 1; w < writers; ++w)
                others.emplace_back([&, w] { results[w] = writeShare(turns, w, userVin); });
            results[0] = writeShare(turns, 0, userVin);
        }
        if (turns.inconsistent()) return std::nullopt;
        FileOutcome outcome;
        outcome.opened = true;
        outcome.parseResult = results[0].parseResult;
        bool complete = !turns.failed();
        for (const Written& r : results) {
            if (r.parseResult != results[0].parseResult || r.rows != results[0].rows) return std::nullopt;
            outcome.modulesBeyondColumns = outcome.modulesBeyondColumns || r.modulesBeyondColumns;
            complete = complete && r.complete;
        }
        outcome.written = sink_.finish() && complete;
        return outcome;
    }

    const PlannedFile& file_;
    FileSink sink_;
};

FileOutcome openAndConvert(const PlannedFile& file, const std::filesystem::path& outputPath,
                           const std::string& userVin) {
    SingleConversion conversion(file, outputPath);
    if (!conversion.opened()) return {};
    return conversion.convert(userVin);
}

// Where a worker of a parallel run writes a file before the files ahead of
// it in the list are done: beside its own name, which it takes only when
// its turn comes (see placeOutput).
std::filesystem::path partialPath(const std::filesystem::path& outputFolder, const std::string& outputName) {
    return outputFolder / (outputName + ".strovik-partial");
}

// Copies a finished file into an output that exists already, through its
// name as a run of one file at a time would write it: a link is followed,
// a folder in the way cannot be opened, a full device fails the write.
FileOutcome copyOver(const std::filesystem::path& partial, const std::filesystem::path& final, FileOutcome outcome) {
    FileSink sink(final);
    if (!sink.isOpen()) return {};
    std::ifstream in(partial, std::ios::binary);
    std::string chunk(OutputBuffer::kDefaultCapacity, '\0');
    bool copied = in.is_open();
    while (copied && in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto count = static_cast<std::size_t>(in.gcount());
        if (count > 0 && !sink.write(std::string_view(chunk.data(), count))) copied = false;
    }
    copied = copied && !in.bad();
    outcome.written = sink.finish() && copied && outcome.written;
    return outcome;
}

// Gives a worker's finished file its own name, in list order. A name not
// taken yet is simply moved to; one that is (an older file, a link, a
// folder) is met only now, when a run of one file at a time would meet it,
// so that a run that stops before it leaves it as it was.
FileOutcome placeOutput(const std::filesystem::path& outputFolder, const std::string& outputName,
                        const FileOutcome& outcome) {
    if (!outcome.opened) return outcome;
    const std::filesystem::path partial = partialPath(outputFolder, outputName);
    const std::filesystem::path final = outputFolder / outputName;
    std::error_code ec;
    bool moved = false;
    if (std::filesystem::symlink_status(final, ec).type() == std::filesystem::file_type::not_found) {
        std::filesystem::rename(partial, final, ec);
        moved = !ec;
    }
    const FileOutcome placed = moved ? outcome : copyOver(partial, final, outcome);
    std::filesystem::remove(partial, ec);
    return placed;
}

// Reports a finished file; false when the run has to stop.
bool reportOutcome(Report& report, const PlannedFile& file, const FileOutcome& outcome) {
    if (!outcome.opened) {
        report.openFailed(file.outputName, "Output File Open Error");
        return false;
    }
    report.logRead(file.fileName, outcome.parseResult, outcome.modulesBeyondColumns, file.moduleColumns);
    if (!outcome.written) {
        report.writeFailed(file.outputName);
        return false;
    }
    report.written(file.outputName);
    return true;
}

// Converts one file after another on the calling thread, each by
// `writersPerFile` threads; returns the count of files started.
std::size_t convertInTurn(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                          const ConversionOptions& options, unsigned writersPerFile, UiPort& port, Report& report) {
    const std::size_t count = plan.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!port.conversionProgress(i, count, plan[i].fileName)) {
            report.cancelled(i, count);
            return i;
        }
        SingleConversion conversion(plan[i], outputFolder / plan[i].outputName);
        if (!conversion.opened()) {
            reportOutcome(report, plan[i], FileOutcome{});
            return i + 1;
        }
        report.outputOpened(plan[i].outputName);
        if (!reportOutcome(report, plan[i], conversion.convert(options.vinText, writersPerFile))) return i + 1;
    }
    return count;
}

// Converts up to `jobs` files at once. Workers take the files in list
// order; the calling thread puts each in place and reports it in list order
// as it is done, so that the messages and the output folder come out
// exactly as one file at a time would leave them.
class ParallelRun {
public:
    ParallelRun(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                const std::string& userVin, unsigned jobs)
        : plan_(plan), outputFolder_(outputFolder), userVin_(userVin), outcomes_(plan.size()),
          done_(plan.size(), false) {
        for (unsigned j = 0; j < jobs; ++j) workers_.emplace_back([this] { work(); });
    }
    // Takes away what the files not put in place left beside their names.
    ~ParallelRun() {
        const std::size_t started = stopAndJoin();
        for (std::size_t i = placed_; i < started; ++i) {
            if (!outcomes_[i].opened) continue;
            std::error_code ec;
            std::filesystem::remove(partialPath(outputFolder_, plan_[i].outputName), ec);
        }
    }

    // Waits for file i (the one after those placed so far) and gives it its
    // own name.
    FileOutcome place(std::size_t i) {
        {
            std::unique_lock lock(mutex_);
            finished_.wait(lock, [&] { return done_[i]; });
        }
        placed_ = i + 1;
        return placeOutput(outputFolder_, plan_[i].outputName, outcomes_[i]);
    }

    // No file is started after this; those started are finished. Returns
    // the count of files started (they are always the first ones).
    std::size_t stopAndJoin() {
        stop_ = true;
        for (std::jthread& worker : workers_)
            if (worker.joinable()) worker.join();
        return std::min(next_.load(), plan_.size());
    }

private:
    void work() {
        while (!stop_) {
            const std::size_t i = next_.fetch_add(1);
            if (i >= plan_.size()) return;
            FileOutcome outcome =
                openAndConvert(plan_[i], partialPath(outputFolder_, plan_[i].outputName), userVin_);
            {
                std::lock_guard lock(mutex_);
                outcomes_[i] = outcome;
                done_[i] = true;
            }
            finished_.notify_all();
        }
    }

    const std::vector<PlannedFile>& plan_;
    const std::filesystem::path& outputFolder_;
    const std::string& userVin_;
    std::vector<FileOutcome> outcomes_;
    std::vector<bool> done_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::size_t placed_ = 0;  // files given their own names; only the calling thread
    std::vector<std::jthread> workers_;
};

std::size_t convertAtOnce(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                          const ConversionOptions& options, unsigned jobs, UiPort& port, Report& report) {
    const std::size_t count = plan.size();
    ParallelRun run(plan, outputFolder, options.vinText, jobs);
    std::optional<std::size_t> cancelledAt;
    std::size_t started = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (!cancelledAt && !port.conversionProgress(i, count, plan[i].fileName)) {
            cancelledAt = i;
            started = run.stopAndJoin();
        }
        // After a cancel the files already under way are finished; they are
        // complete, so they are reported like any other.
        if (cancelledAt && i >= started) break;
        const FileOutcome outcome = run.place(i);
        if (outcome.opened) report.outputOpened(plan[i].outputName);
        if (!reportOutcome(report, plan[i], outcome)) return i + 1;
    }
    if (cancelledAt) report.cancelled(started, count);
    return started;
}

RunResult runSingle(AppState& state, UiPort& port, const ConversionOptions& options,
                    const std::filesystem::path& outputFolder, const std::vector<std::size_t>& checked) {
    RunResult result;
    result.status = RunStatus::Completed;
    Report report(port, result);
    const std::vector<PlannedFile> plan = planSingleRun(state, checked, options);

    const unsigned jobs = static_cast<unsigned>(std::min<std::size_t>(std::max(options.jobs, 1u), plan.size()));
    // Fewer files than jobs: one file at a time, shared among the jobs (each
    // writer reads the whole log, so more than a few would only add work).
    const unsigned writersPerFile = std::min(std::max(options.jobs, 1u), 4u);
    const std::size_t started =
        jobs <= 1 ? convertInTurn(plan, outputFolder, options, writersPerFile, port, report)
                  : convertAtOnce(plan, outputFolder, options, jobs, port, report);
    port.conversionProgress(plan.size(), plan.size(), {});
    // The model carried on is that of the last log read in list order.
    if (started > 0) state.logSelectedBike = plan[started - 1].model;
    return result;
}

// ---- Batch mode ---------------------------------------------------------

RunResult runBatch(AppState& state, UiPort& port, const ConversionOptions& options,
                   const std::filesystem::path& outputFolder, const std::vector<std::size_t>& checked) {
    RunResult result;
    result.status = RunStatus::Completed;
    Report report(port, result);
    const std::string outputName = batchOutputName(options.vinText);

    FileSink sink(outputFolder / outputName);
    if (!sink.isOpen()) {
        report.openFailed(outputName, "Output Batch File Open Error");
        return result;
    }
    CsvFile csv(sink);
    auto log = std::make_unique<LogState>();
    log->logSelectedBike = state.logSelectedBike;

    // The header follows the model of the first log, and only logs of that
    // model go in: rows of another model would not fit its columns.
    auto inputPath = [&](std::size_t index) {
        return state.exportFilePathName / state.fileNameList[index].diskName;
    };
    const int headerModel = readPreamble(*log, inputPath(checked.front())).model;
    writeCompleteRowHeader(csv, headerModel, state.highestModuleNumberReported);

    const std::size_t count = checked.size();
    for (std::size_t i = 0; i < count; ++i) {
        const LogFileEntry& entry = state.fileNameList[checked[i]];
        if (!port.conversionProgress(i, count, entry.fileName)) {
            report.cancelled(i, count);
            break;
        }
        const std::filesystem::path logPath = inputPath(checked[i]);
        const int model = i == 0 ? headerModel : readPreamble(*log, logPath).model;
        if (model != headerModel) {
            report.leftOutOfBatch(entry.fileName, model, headerModel);
            continue;
        }
        csv.modulesBeyondColumns = false;
        std::uint8_t unusedKind = 0;
        std::uint8_t unusedColumns = 0;
        std::string vin = options.vinText;
        const int parseResult =
            parseAndWriteLogFile(*log, logPath, ParseMode::Export, unusedKind, unusedColumns, &csv, vin);
        report.logRead(entry.fileName, parseResult, csv.modulesBeyondColumns, csv.moduleColumns);
        if (!csv.out.flush()) break;
    }
    port.conversionProgress(count, count, {});
    state.logSelectedBike = log->logSelectedBike;

    if (!csv.out.finish()) {
        report.writeFailed(outputName);
    } else {
        report.written(outputName);
    }
    return result;
}

}  // namespace

RunResult processFiles(AppState& state, UiPort& port, bool batchMode, const ConversionOptions& options) {
    RunResult refused;
    refused.status = RunStatus::Refused;
    if (state.exportFilePathName.empty()) {
        port.messagePopup("Entry Missing", "A folder needs to be specified prior to selecting this action.");
        return refused;
    }
    std::vector<std::size_t> checked;
    for (std::size_t i = 0; i < state.fileNameList.size(); ++i)
        if (state.fileNameList[i].checked) checked.push_back(i);
    if (checked.empty()) {
        port.messagePopup("No file Selected", "Please select at least one file from the list.");
        return refused;
    }
    const std::optional<std::filesystem::path> outputFolder = port.selectDirectory(kOutputFolderTitle, true);
    if (!outputFolder || outputFolder->empty()) {
        port.messagePopup("No Output Folder Selected", "Operation Cancelled");
        return refused;
    }
    port.resetMessages();
    return batchMode ? runBatch(state, port, options, *outputFolder, checked)
                     : runSingle(state, port, options, *outputFolder, checked);
}

}  // namespace strovik
