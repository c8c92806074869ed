#include "core/app/conversion_run.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <thread>
#include <vector>

#include "core/app/output_names.hpp"
#include "core/app/selection.hpp"
#include "core/catalogue/log_size.hpp"
#include "core/catalogue/name_case.hpp"
#include "core/log/log_session.hpp"
#include "core/log/read_token.hpp"
#include "core/output/block_turns.hpp"
#include "core/output/output_buffer.hpp"
#include "core/output/row_sink.hpp"
#include "core/platform/path_text.hpp"
#include "core/platform/temp_file.hpp"
#include "core/sheet/sheet_output.hpp"
#include "core/text/messages.hpp"

namespace strovik {

namespace {

// The log's own VIN (empty when it has none), from its preamble.
std::string ownVin(LogState& log, const LogFileEntry& entry, const std::filesystem::path& logPath) {
    log.logSelectedBike = entry.logSelectedBike;
    std::string vin;
    // A log that cannot be read has no VIN; its conversion reports why.
    (void)readLogVin(log, logPath, vin);
    return vin;
}

// One run's view of the messages it adds and the report it keeps.
class Report {
public:
    Report(UiPort& port, RunResult& result) : port_(port), result_(result) {}

    void outputOpened(const std::string& outputName) {
        port_.appendMessage(lines::outputName(outputName), MessageKind::OutputName);
    }

    // Says what went wrong in reading the log; `columns` are the header's
    // module-monitor columns.
    void logRead(const FileReport& file, std::uint8_t columns) {
        if (file.log == LogOutcome::CannotOpen) {
            ++result_.unreadableLogs;
            problem(lines::logNotOpened(file.logName));
        } else if (file.log == LogOutcome::Damaged) {
            ++result_.damagedLogs;
            problem(lines::logDamaged(file.logName));
        }
        if (file.modulesBeyondColumns) problem(lines::modulesBeyondColumns(file.logName, columns));
    }

    void leftOutOfBatch(FileReport file, int model, int headerModel) {
        ++result_.logsLeftOut;
        problem(lines::leftOutOfBatch(file.logName, model, headerModel));
        file.output = OutputResult::LeftOutOfBatch;
        add(std::move(file));
    }

    void openFailed(const std::string& outputName, const Popup& popup) {
        result_.status = RunStatus::OutputError;
        problem(lines::outputNotOpened(outputName));
        port_.popup(popup);
    }

    void writeFailed(const std::string& outputName) {
        result_.status = RunStatus::OutputError;
        problem(lines::outputIncomplete(outputName));
        port_.popup(popups::kOutputFileWriteError);
    }

    void written(const std::string& outputName, bool headerOnly = false) {
        result_.outputFiles.push_back(outputName);
        if (headerOnly) ++result_.headerOnlyFiles;
    }

    void add(FileReport file) { result_.files.push_back(std::move(file)); }

    // A file stopped by a cancel while it was being written; its temporary
    // file goes, so that nothing of it can pass for a complete CSV.
    void abandoned(const std::string& outputName, bool batch) {
        result_.status = RunStatus::Cancelled;
        port_.appendMessage(lines::outputAbandoned(outputName, batch), MessageKind::Notice);
    }

    void sheetsTaken(const std::string& outputName, std::size_t sheets) {
        if (sheets <= 1) return;
        port_.appendMessage(lines::rowsBeyondOneSheet(outputName, kSheetRows, sheetName(2), sheetName(sheets)),
                            MessageKind::Notice);
    }

    void cancelled(std::size_t started, std::size_t count) {
        result_.status = RunStatus::Cancelled;
        port_.appendMessage(lines::cancelled(started, count), MessageKind::Notice);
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
    int model = 0;  // the model the log is read with
    std::uint8_t moduleColumns = 0;
    std::string outputName;
    std::uint64_t logSize = 0;
};

struct FileOutcome {
    bool opened = false;
    bool written = false;
    bool cancelled = false;  // stopped inside the file; it is not kept
    LogStatus parseResult = LogStatus::ok();
    std::uint64_t rows = 0;
    bool modulesBeyondColumns = false;
    std::size_t sheets = 1;
};

// What the run's outputs are: their format, chosen once per run, and the
// files they are written to.
class RunOutputs {
public:
    explicit RunOutputs(const ConversionOptions& options)
        : format(rowSinkFormat(options.format)), makeFile_(options.makeOutputFile) {}

    // A new output file in `folder`: a temporary file, unless the options
    // name another maker.
    std::unique_ptr<platform::OutputFile> file(const std::filesystem::path& folder) const {
        if (makeFile_) return makeFile_(folder);
        return std::make_unique<platform::TempFile>(folder);
    }

    const RowSinkFormat& format;

private:
    const platform::OutputFileMaker& makeFile_;
};

// Two logs of one run that would get the same name must not overwrite one
// another. Case is ignored so that every file system keeps both.
std::string unusedName(const std::string& name, const std::vector<PlannedFile>& plan) {
    auto taken = [&](const std::string& candidate) {
        return std::any_of(plan.begin(), plan.end(),
                           [&](const PlannedFile& p) { return sameNameIgnoringCase(p.outputName, candidate); });
    };
    if (!taken(name)) return name;
    const std::size_t dot = name.rfind('.');  // every name ends in ".csv" or ".xlsx"
    const std::string base = name.substr(0, dot);
    const std::string extension = name.substr(dot);
    for (std::size_t n = 2;; ++n) {
        std::string candidate = base + " (" + std::to_string(n) + ")" + extension;
        if (!taken(candidate)) return candidate;
    }
}

// Reads every checked log's preamble for the VIN its name uses. With the
// model the scan gave each log, this fixes everything a log's conversion
// depends on, so that the logs can then be converted in any order or at
// once.
std::vector<PlannedFile> planSingleRun(const AppState& state, const std::vector<std::size_t>& checked,
                                       const ConversionOptions& options) {
    std::vector<PlannedFile> plan;
    auto log = std::make_unique<LogState>();
    for (std::size_t index : checked) {
        const LogFileEntry& entry = state.fileNameList[index];
        PlannedFile file;
        file.fileName = entry.fileName;
        file.logPath = state.exportFilePathName / entry.diskName;
        file.model = entry.logSelectedBike;
        file.moduleColumns = entry.moduleColumns;
        file.logSize = logSize(file.logPath);
        file.outputName = unusedName(
            withFormatExtension(
                singleOutputName(entry.label(), chooseVin(ownVin(*log, entry, file.logPath), options.vinText),
                                 options.naming),
                options.format),
            plan);
        plan.push_back(std::move(file));
    }
    return plan;
}

// A folder standing at an output's name cannot be replaced by the file;
// anything else there (an older file, a link, a pipe) is.
bool nameCanTakeAFile(const std::filesystem::path& finalPath) {
    std::error_code ec;
    return std::filesystem::symlink_status(finalPath, ec).type() != std::filesystem::file_type::directory;
}

// Starts `work` on a thread of its own unless `threads` holds `limit`
// already or the system has no thread to give; false then.
template <class Work>
bool startThread(std::vector<std::jthread>& threads, unsigned limit, Work&& work) {
    if (threads.size() >= limit) return false;
    try {
        threads.emplace_back(std::forward<Work>(work));
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {  // no memory left for another thread
        return false;
    }
    return true;
}

// One log into its own CSV file, written to `output` (its temporary file).
class SingleConversion {
public:
    SingleConversion(const PlannedFile& file, platform::OutputFile& output, const RowSinkFormat& format,
                     ReadToken& token)
        : file_(file), output_(output), sink_(output), format_(format), reading_(token, file.logSize, file.fileName) {}

    // With `writers` above 1, that many threads share the file, each
    // formatting every writers-th block of rows (see BlockTurns). The rows
    // carry the VIN text; a long one typed by the user would make the
    // blocks a writer holds until its turn too large, so it keeps to one.
    FileOutcome convert(const std::string& userVin, unsigned writers = 1, unsigned threadLimit = 0) {
        const FileOutcome outcome = convertOnce(userVin, writers, threadLimit);
        reading_.finish();
        if (reading_.cutShort()) return FileOutcome{.opened = true, .cancelled = true};
        return outcome;
    }

private:
    FileOutcome convertOnce(const std::string& userVin, unsigned writers, unsigned threadLimit) {
        if (writers > 1 && format_.canShare() && userVin.size() <= kLongestSharedVin) {
            const std::optional<FileOutcome> shared = convertShared(userVin, writers, threadLimit);
            // Writers stopped by a cancel stop wherever they stand.
            if (shared || reading_.cutShort()) return shared.value_or(FileOutcome{});
            // The writers did not read the same log (it changed meanwhile),
            // or not all of them could start: once more by one writer.
            if (!output_.rewind()) return FileOutcome{.opened = true};
        }
        const std::unique_ptr<RowSink> rows = format_.open(output_);
        const Written written = writeRows(*rows, userVin, reading_);
        FileOutcome outcome{.opened = true,
                            .parseResult = written.parseResult,
                            .rows = written.rows,
                            .modulesBeyondColumns = written.modulesBeyondColumns,
                            .sheets = rows->sheets()};
        // A file stopped by a cancel is dropped unwritten: closing a
        // workbook would compress every row read so far, only for the file
        // to go.
        if (reading_.cutShort()) return outcome;
        outcome.written = rows->finish();
        return outcome;
    }

    static constexpr std::size_t kLongestSharedVin = 64;

    struct Written {
        LogStatus parseResult = LogStatus::ok();
        std::uint64_t rows = 0;
        bool modulesBeyondColumns = false;
        bool complete = false;  // shared writers: every block of its own went out
    };

    Written writeRows(RowSink& rows, const std::string& userVin, LogRead& reading) {
        auto log = std::make_unique<LogState>();
        log->logSelectedBike = file_.model;
        rows.header(file_.model, file_.moduleColumns);
        Written written;
        written.parseResult = readLogRows(*log, file_.logPath, userVin, rows.beginLog(), &reading);
        const LogRows logRows = rows.endLog();
        written.rows = logRows.rows;
        written.modulesBeyondColumns = logRows.modulesBeyondColumns;
        return written;
    }

    Written writeShare(BlockTurns& turns, std::uint32_t writer, const std::string& userVin) {
        const std::unique_ptr<RowSink> rows = format_.openShare(sink_, turns, writer);
        // Every writer reads the whole log; the first one counts it.
        LogRead alongside(AlongsideOf{reading_});
        Written written = writeRows(*rows, userVin, writer == 0 ? reading_ : alongside);
        written.complete = rows->finish();
        return written;
    }

    // Empty when the writers saw different logs or could not all start.
    std::optional<FileOutcome> convertShared(const std::string& userVin, unsigned writers, unsigned threadLimit) {
        BlockTurns turns(sink_, writers);
        std::vector<Written> results(writers);
        bool allStarted = true;
        {
            std::vector<std::jthread> others;
            for (std::uint32_t w = 1; w < writers && allStarted; ++w) {
                allStarted = startThread(others, threadLimit, [&, w] { results[w] = writeShare(turns, w, userVin); });
                // The blocks of a writer that never started will not come:
                // the others see it finished without them and stop short.
                if (!allStarted)
                    for (std::uint32_t missing = w; missing < writers; ++missing) turns.finish(missing);
            }
            results[0] = writeShare(turns, 0, userVin);
        }
        if (!allStarted || turns.inconsistent()) return std::nullopt;
        FileOutcome outcome;
        outcome.opened = true;
        outcome.parseResult = results[0].parseResult;
        outcome.rows = results[0].rows;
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
    platform::OutputFile& output_;
    FileSink sink_;  // for the writers that share the file
    const RowSinkFormat& format_;
    LogRead reading_;
};

// Gives a converted file its own name; a file that is not complete, or
// that cannot take the name, goes (and the name is said to be unusable).
FileOutcome placeOutput(platform::OutputFile& output, const std::filesystem::path& finalPath, FileOutcome outcome) {
    if (outcome.opened && outcome.written && !outcome.cancelled && !output.commit(finalPath)) outcome.opened = false;
    return outcome;
}

// Reports a finished file; false when the run has to stop.
bool reportOutcome(Report& report, const PlannedFile& file, const FileOutcome& outcome) {
    FileReport done{.logName = file.fileName,
                    .outputName = file.outputName,
                    .rows = outcome.rows,
                    .log = outcome.parseResult,
                    .output = OutputResult::Written,
                    .modulesBeyondColumns = outcome.modulesBeyondColumns};
    if (!outcome.opened) {
        done.output = OutputResult::NotOpened;
        report.add(std::move(done));
        report.openFailed(file.outputName, popups::kOutputFileOpenError);
        return false;
    }
    report.logRead(done, file.moduleColumns);
    if (!outcome.written) {
        done.output = OutputResult::NotWritten;
        report.add(std::move(done));
        report.writeFailed(file.outputName);
        return false;
    }
    report.add(std::move(done));
    report.written(file.outputName, outcome.parseResult == LogOutcome::CannotOpen);
    report.sheetsTaken(file.outputName, outcome.sheets);
    return true;
}

// Converts one file after another on the calling thread, each by
// `writersPerFile` threads.
void convertInTurn(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                   const ConversionOptions& options, const RunOutputs& outputs, unsigned writersPerFile, UiPort& port,
                   ReadToken& token, Report& report) {
    const std::size_t count = plan.size();
    for (std::size_t i = 0; i < count; ++i) {
        port.conversionProgress(i, count, plan[i].fileName);
        if (token.stopped()) {
            report.cancelled(i, count);
            return;
        }
        const std::filesystem::path finalPath = outputFolder / pathFromText(plan[i].outputName);
        std::unique_ptr<platform::OutputFile> output;
        if (nameCanTakeAFile(finalPath)) output = outputs.file(outputFolder);
        if (!output || !output->isOpen()) {
            reportOutcome(report, plan[i], FileOutcome{});
            return;
        }
        report.outputOpened(plan[i].outputName);
        const FileOutcome converted = SingleConversion(plan[i], *output, outputs.format, token)
                                          .convert(options.vinText, writersPerFile, options.threadLimit);
        if (converted.cancelled) {
            report.abandoned(plan[i].outputName, false);
            report.cancelled(i, count);
            return;
        }
        if (!reportOutcome(report, plan[i], placeOutput(*output, finalPath, converted))) return;
    }
}

// Converts up to `jobs` files at once. Workers take the files in list
// order, each into a temporary file; the calling thread gives each its
// name and reports it in list order as it is done, so that the messages
// and the output folder come out exactly as one file at a time would
// leave them. Workers keep at most 2 x jobs files ahead of the calling
// thread, which bounds the temporary files that wait for their turn.
class ParallelRun {
public:
    ParallelRun(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                const std::string& userVin, const RunOutputs& outputs, unsigned jobs, unsigned threadLimit,
                ReadToken& token)
        : plan_(plan),
          outputFolder_(outputFolder),
          userVin_(userVin),
          outputs_(outputs),
          token_(token),
          outcomes_(plan.size()),
          files_(plan.size()),
          done_(plan.size(), false),
          ahead_(2 * static_cast<std::size_t>(jobs)) {
        for (unsigned j = 0; j < jobs; ++j)
            if (!startThread(workers_, threadLimit, [this] { work(); })) break;
    }
    // The files not given their names go with their temporary files.
    ~ParallelRun() { stopAndJoin(); }

    // False when not one worker could be started.
    bool working() const { return !workers_.empty(); }

    // Waits for file i (the one after those placed so far) and gives it its
    // own name. Nothing when the run was stopped before the file was
    // started: it never will be.
    std::optional<FileOutcome> place(std::size_t i) {
        {
            std::unique_lock lock(mutex_);
            finished_.wait(lock, [&] { return done_[i] || (stopSeen_ && i >= next_); });
            if (!done_[i]) return std::nullopt;
            placed_ = i + 1;
        }
        advance_.notify_all();
        const FileOutcome outcome = files_[i]
                                        ? placeOutput(*files_[i], outputFolder_ / pathFromText(plan_[i].outputName),
                                                      outcomes_[i])
                                        : outcomes_[i];
        files_[i].reset();
        return outcome;
    }

    // No file is started after this; those started are finished. Returns
    // the count of files started (they are always the first ones).
    std::size_t stopAndJoin() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        advance_.notify_all();
        for (std::jthread& worker : workers_)
            if (worker.joinable()) worker.join();
        return next_;
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            advance_.wait(lock, [&] { return stop_ || next_ >= plan_.size() || next_ < placed_ + ahead_; });
            // After a cancel no file is started: those under way come back
            // cancelled, and the first of them, or the first not started,
            // ends the placing.
            if (token_.stopped()) {
                stopSeen_ = true;
                finished_.notify_all();
                return;
            }
            if (stop_ || next_ >= plan_.size()) return;
            const std::size_t i = next_++;
            lock.unlock();
            const std::filesystem::path finalPath = outputFolder_ / pathFromText(plan_[i].outputName);
            FileOutcome outcome;
            std::unique_ptr<platform::OutputFile> output;
            if (nameCanTakeAFile(finalPath)) output = outputs_.file(outputFolder_);
            if (output && output->isOpen())
                outcome = SingleConversion(plan_[i], *output, outputs_.format, token_).convert(userVin_);
            lock.lock();
            outcomes_[i] = outcome;
            files_[i] = std::move(output);
            done_[i] = true;
            finished_.notify_all();
        }
    }

    const std::vector<PlannedFile>& plan_;
    const std::filesystem::path& outputFolder_;
    const std::string& userVin_;
    const RunOutputs& outputs_;
    ReadToken& token_;
    std::vector<FileOutcome> outcomes_;
    std::vector<std::unique_ptr<platform::OutputFile>> files_;
    std::vector<bool> done_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::condition_variable advance_;
    std::size_t next_ = 0;    // the next file a worker takes
    std::size_t placed_ = 0;  // files given their own names
    bool stop_ = false;
    bool stopSeen_ = false;  // a worker met the token stopped: no file is started after it
    std::vector<std::jthread> workers_;
};

void convertAtOnce(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                   const ConversionOptions& options, const RunOutputs& outputs, unsigned jobs, UiPort& port,
                   ReadToken& token, Report& report) {
    const std::size_t count = plan.size();
    ParallelRun run(plan, outputFolder, options.vinText, outputs, jobs, options.threadLimit, token);
    // Not one thread to be had: the calling thread does it all.
    if (!run.working()) {
        convertInTurn(plan, outputFolder, options, outputs, 1, port, token, report);
        return;
    }
    std::optional<std::size_t> cancelledAt;
    std::size_t started = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (!cancelledAt) {
            port.conversionProgress(i, count, plan[i].fileName);
            if (token.stopped()) {
                cancelledAt = i;
                started = run.stopAndJoin();
            }
        }
        // After a cancel the files already under way are finished; they are
        // complete, so they are reported like any other.
        if (cancelledAt && i >= started) break;
        const std::optional<FileOutcome> placed = run.place(i);
        if (!placed) {
            report.cancelled(i, count);
            return;
        }
        const FileOutcome& outcome = *placed;
        if (outcome.opened) report.outputOpened(plan[i].outputName);
        if (outcome.cancelled) {
            report.abandoned(plan[i].outputName, false);
            report.cancelled(i, count);
            return;
        }
        if (!reportOutcome(report, plan[i], outcome)) return;
    }
    if (cancelledAt) report.cancelled(started, count);
}

RunResult runSingle(const AppState& state, UiPort& port, ReadToken& token, const ConversionOptions& options,
                    const std::filesystem::path& outputFolder, const std::vector<std::size_t>& checked) {
    RunResult result;
    result.status = RunStatus::Completed;
    Report report(port, result);
    const std::vector<PlannedFile> plan = planSingleRun(state, checked, options);

    const unsigned asked = std::clamp(options.jobs, 1u, kMostJobs);
    const unsigned jobs = static_cast<unsigned>(std::min<std::size_t>(asked, plan.size()));
    // Fewer files than jobs: one file at a time, shared among the jobs (each
    // writer reads the whole log, so more than a few would only add work).
    const unsigned writersPerFile = std::min(asked, 4u);
    std::uint64_t runSize = 0;
    for (const PlannedFile& file : plan) runSize += file.logSize;
    token.setSize(runSize);
    const RunOutputs outputs(options);
    if (jobs <= 1) {
        convertInTurn(plan, outputFolder, options, outputs, writersPerFile, port, token, report);
    } else {
        convertAtOnce(plan, outputFolder, options, outputs, jobs, port, token, report);
    }
    port.conversionProgress(plan.size(), plan.size(), {});
    return result;
}

// ---- Batch mode ---------------------------------------------------------

RunResult runBatch(const AppState& state, UiPort& port, ReadToken& token, const ConversionOptions& options,
                   const std::filesystem::path& outputFolder, const std::vector<std::size_t>& checked) {
    RunResult result;
    result.status = RunStatus::Completed;
    Report report(port, result);
    const std::string outputName = withFormatExtension(batchOutputName(options.vinText), options.format);

    const std::filesystem::path finalPath = outputFolder / pathFromText(outputName);
    const RunOutputs outputs(options);
    std::unique_ptr<platform::OutputFile> output;
    if (nameCanTakeAFile(finalPath)) output = outputs.file(outputFolder);
    if (!output || !output->isOpen()) {
        report.openFailed(outputName, popups::kOutputBatchFileOpenError);
        return result;
    }
    // The logs' rows go on one after another under one header.
    const std::unique_ptr<RowSink> writer = outputs.format.open(*output);
    auto log = std::make_unique<LogState>();

    // The header follows the model of the first log, and only logs of that
    // model go in: rows of another model would not fit its columns.
    auto inputPath = [&](std::size_t index) { return state.exportFilePathName / state.fileNameList[index].diskName; };
    const int headerModel = state.fileNameList[checked.front()].logSelectedBike;
    writer->header(headerModel, state.highestModuleNumberReported);

    const std::size_t count = checked.size();
    std::uint64_t runSize = 0;
    for (std::size_t index : checked) runSize += logSize(inputPath(index));
    token.setSize(runSize);
    bool abandoned = false;
    for (std::size_t i = 0; i < count; ++i) {
        const LogFileEntry& entry = state.fileNameList[checked[i]];
        port.conversionProgress(i, count, entry.fileName);
        if (token.stopped()) {
            report.cancelled(i, count);
            break;
        }
        const std::filesystem::path logPath = inputPath(checked[i]);
        LogRead reading(token, logSize(logPath), entry.fileName);
        FileReport file{.logName = entry.fileName, .outputName = outputName};
        if (entry.logSelectedBike != headerModel) {
            report.leftOutOfBatch(std::move(file), entry.logSelectedBike, headerModel);
            reading.finish();
            continue;
        }
        log->logSelectedBike = entry.logSelectedBike;
        file.log = readLogRows(*log, logPath, options.vinText, writer->beginLog(), &reading);
        const LogRows rows = writer->endLog();
        file.rows = rows.rows;
        file.modulesBeyondColumns = rows.modulesBeyondColumns;
        reading.finish();
        if (reading.cutShort()) {
            // The batch holds part of a log: none of it is kept.
            report.abandoned(outputName, true);
            report.cancelled(i, count);
            abandoned = true;
            break;
        }
        report.logRead(file, state.highestModuleNumberReported);
        report.add(std::move(file));
        if (!writer->flush()) break;
    }
    port.conversionProgress(count, count, {});

    // The logs in the batch share its fate.
    auto batchEnded = [&](OutputResult ended) {
        for (FileReport& file : result.files)
            if (file.output == OutputResult::Written) file.output = ended;
    };
    if (abandoned) {
        // The temporary file goes with `output`.
        batchEnded(OutputResult::NotWritten);
    } else if (!writer->finish()) {
        batchEnded(OutputResult::NotWritten);
        report.writeFailed(outputName);
    } else if (!output->commit(finalPath)) {
        batchEnded(OutputResult::NotOpened);
        report.openFailed(outputName, popups::kOutputBatchFileOpenError);
    } else {
        report.written(outputName);
        report.sheetsTaken(outputName, writer->sheets());
    }
    return result;
}

}  // namespace

RunResult processFiles(const AppState& state, UiPort& port, bool batchMode, const ConversionOptions& options,
                       ReadToken& token) {
    RunResult refused;
    refused.status = RunStatus::Refused;
    if (state.exportFilePathName.empty()) {
        port.popup(popups::kEntryMissing);
        return refused;
    }
    std::vector<std::size_t> checked;
    for (std::size_t i = 0; i < state.fileNameList.size(); ++i)
        if (state.fileNameList[i].checked) checked.push_back(i);
    if (checked.empty()) {
        port.popup(popups::kNoFileSelected);
        return refused;
    }
    const std::optional<std::filesystem::path> outputFolder = port.chooseOutputFolder();
    if (!outputFolder || outputFolder->empty()) {
        port.popup(popups::kNoOutputFolder);
        return refused;
    }
    port.resetMessages();
    RunResult result = batchMode ? runBatch(state, port, token, options, *outputFolder, checked)
                                 : runSingle(state, port, token, options, *outputFolder, checked);
    result.outputFolder = *outputFolder;
    return result;
}

}  // namespace strovik
