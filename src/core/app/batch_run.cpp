/*
 * Writes the logs one after another through one RowSink into an output file that takes its final
 * name only once the sink has finished. Each log's outcome goes through a Report into the result.
 * A stop between two logs keeps the batch so far, while a stop inside a log discards the whole
 * file. At the end the entries already reported are adjusted to how the file fared.
 */
#include "core/app/batch_run.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/app/output_names.hpp"
#include "core/app/run_report.hpp"
#include "core/app/single_run.hpp"
#include "core/catalogue/log_size.hpp"
#include "core/log/log_session.hpp"
#include "core/platform/path_text.hpp"

namespace strovik::run {

RunResult runBatch(const AppState& state, UiPort& port, ReadToken& token, const ConversionOptions& options,
                   const std::filesystem::path& outputFolder, const std::vector<std::size_t>& checked) {
    RunResult result;
    result.status = RunStatus::Completed;
    Report report(port, result);
    const std::string outputName = withFormatExtension(batchOutputName(options.vinText), options.format);

    const std::filesystem::path finalPath = outputFolder / pathFromText(outputName);
    const RunOutputs outputs(options);
    std::unique_ptr<platform::OutputFile> output;
    // A name that cannot take a file leaves `output` null, so it ends in the same report as a file
    // that failed to open, before any log is read.
    if (nameCanTakeAFile(finalPath)) output = outputs.file(outputFolder);
    if (!output || !output->isOpen()) {
        report.openFailed(outputName, popups::kOutputBatchFileOpenError);
        return result;
    }
    // The logs' rows go on one after another under one header.
    const std::unique_ptr<RowSink> writer = outputs.format.open(*output);
    // One state serves the whole batch, so the energy totals run on from one log into the next
    // instead of starting over.
    auto log = std::make_unique<LogState>();

    // The header follows the model of the first log, and only logs of that
    // model go in: rows of another model would not fit its columns.
    auto inputPath = [&](std::size_t index) { return state.exportFilePathName / state.fileNameList[index].diskName; };
    // front() needs at least one index in `checked`; processFiles refuses an empty selection
    // beforehand.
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
        // Tested after the progress call, in which the port may stop the run. Stopped before the
        // second of two logs, the run reports 1 of 2 and still finishes the batch with the first
        // log's rows.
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
        // Tested before add(), so the log cut short gets no entry in result.files.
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
        // Only entries still marked Written change, so logs left out keep LeftOutOfBatch.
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
        // The rows are complete here, but the file could not take its name, which is reported as
        // an open failure.
        batchEnded(OutputResult::NotOpened);
        report.openFailed(outputName, popups::kOutputBatchFileOpenError);
    } else {
        report.written(outputName);
        report.sheetsTaken(outputName, writer->sheets());
    }
    return result;
}

}  // namespace strovik::run
