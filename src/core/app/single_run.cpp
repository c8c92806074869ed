#include "core/app/single_run.hpp"

#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>

#include "core/log/log_session.hpp"
#include "core/output/block_turns.hpp"
#include "core/output/output_buffer.hpp"
#include "core/platform/path_text.hpp"
#include "core/platform/worker_threads.hpp"

namespace strovik::run {

namespace {

// One log into its own CSV file, written to `output` (its temporary file).
class SingleConversion {
public:
    SingleConversion(const PlannedFile& file, platform::OutputFile& output, const RowSinkFormat& format,
                     ReadToken& token)
        : file_(file), output_(output), sink_(output), format_(format), reading_(token, file.logSize, file.fileName) {}

    // The rows carry the VIN text; a long one typed by the user would make
    // the blocks a writer holds until its turn too large, so it keeps to
    // one writer.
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
        // A writer that fails ends its turns, so that the others do not wait
        // for its blocks; its failure is then the run's.
        const auto share = [&](std::uint32_t w) {
            try {
                results[w] = writeShare(turns, w, userVin);
            } catch (...) {
                turns.finish(w);
                throw;
            }
        };
        {
            platform::WorkerThreads others(threadLimit);
            for (std::uint32_t w = 1; w < writers && allStarted; ++w) {
                allStarted = others.start([&share, w] { share(w); });
                // The blocks of a writer that never started will not come:
                // the others see it finished without them and stop short.
                if (!allStarted)
                    for (std::uint32_t missing = w; missing < writers; ++missing) turns.finish(missing);
            }
            share(0);
            others.join();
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

}  // namespace

bool nameCanTakeAFile(const std::filesystem::path& finalPath) {
    std::error_code ec;
    return std::filesystem::symlink_status(finalPath, ec).type() != std::filesystem::file_type::directory;
}

FileOutcome convertLog(const PlannedFile& file, platform::OutputFile& output, const RowSinkFormat& format,
                       ReadToken& token, const std::string& userVin, unsigned writers, unsigned threadLimit) {
    return SingleConversion(file, output, format, token).convert(userVin, writers, threadLimit);
}

FileOutcome placeOutput(platform::OutputFile& output, const std::filesystem::path& finalPath, FileOutcome outcome) {
    if (outcome.opened && outcome.written && !outcome.cancelled && !output.commit(finalPath)) outcome.opened = false;
    return outcome;
}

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

}  // namespace strovik::run
