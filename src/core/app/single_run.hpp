#pragma once
// One log into its own output file, and a run of such files one after
// another: what the parallel run does on each worker too.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app/conversion_run.hpp"
#include "core/app/run_plan.hpp"
#include "core/app/run_report.hpp"
#include "core/app/ui_port.hpp"
#include "core/log/log_status.hpp"
#include "core/log/read_token.hpp"
#include "core/output/row_sink.hpp"
#include "core/platform/output_file.hpp"
#include "core/platform/temp_file.hpp"

namespace strovik::run {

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

// A folder standing at an output's name cannot be replaced by the file;
// anything else there (an older file, a link, a pipe) is.
bool nameCanTakeAFile(const std::filesystem::path& finalPath);

// Converts the planned log into `output` (its temporary file). With
// `writers` above 1, that many threads share the file, each formatting
// every writers-th block of rows (see BlockTurns).
FileOutcome convertLog(const PlannedFile& file, platform::OutputFile& output, const RowSinkFormat& format,
                       ReadToken& token, const std::string& userVin, unsigned writers = 1, unsigned threadLimit = 0);

// Gives a converted file its own name; a file that is not complete, or
// that cannot take the name, goes (and the name is said to be unusable).
FileOutcome placeOutput(platform::OutputFile& output, const std::filesystem::path& finalPath, FileOutcome outcome);

// Reports a finished file; false when the run has to stop.
bool reportOutcome(Report& report, const PlannedFile& file, const FileOutcome& outcome);

// Converts one file after another on the calling thread, each by
// `writersPerFile` threads.
void convertInTurn(const std::vector<PlannedFile>& plan, const std::filesystem::path& outputFolder,
                   const ConversionOptions& options, const RunOutputs& outputs, unsigned writersPerFile, UiPort& port,
                   ReadToken& token, Report& report);

}  // namespace strovik::run
