#pragma once
// One run's view of the messages it adds and the report it keeps: the
// single-file, parallel and batch runs say what happened through it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/app/conversion_run.hpp"
#include "core/app/ui_port.hpp"
#include "core/sheet/sheet_output.hpp"
#include "core/text/messages.hpp"

namespace strovik::run {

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

}  // namespace strovik::run
