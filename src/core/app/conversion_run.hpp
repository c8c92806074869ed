#pragma once
// The conversion commands: the checked log files into one CSV file each or
// into one batch CSV file, in an output folder the user picks.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/app_state.hpp"
#include "core/app/ui_port.hpp"
#include "core/log/log_status.hpp"
#include "core/log/read_token.hpp"
#include "core/platform/output_file.hpp"
#include "core/sheet/output_format.hpp"

namespace strovik {

// Files converted at once, whatever is asked: beyond this, threads only
// wait for the disk and for one another.
inline constexpr unsigned kMostJobs = 64;

struct ConversionOptions {
    // For logs without a valid VIN of their own, and for the batch name.
    std::string vinText;
    // Single-mode naming choice 0, 1 or 2 (see output_names.hpp).
    std::uint8_t naming = 0;
    // The files' format; an .xlsx file is named as the CSV would be, with
    // its own extension.
    OutputFormat format = OutputFormat::Csv;
    // Files converted at once in single mode; 0 and 1 both mean one at a
    // time. With fewer files than jobs, each file is shared among the jobs
    // (up to four). At most kMostJobs count. The output, messages included,
    // is the same for any value.
    unsigned jobs = 1;
    // Threads the run may start besides its own. Those beyond fail to start
    // as they do at the system's limit, and the run goes on with fewer;
    // tests stand in for that limit with it.
    unsigned threadLimit = std::numeric_limits<unsigned>::max();
    // Makes the output files; empty: temporary files in the output folder
    // (see platform::TempFile). Tests stand in for a disk that fills up
    // with it.
    platform::OutputFileMaker makeOutputFile = nullptr;
};

enum class RunStatus : std::uint8_t {
    Completed,    // every checked file was gone through
    Refused,      // a check failed before anything was written (pop-up shown)
    Cancelled,    // stopped through the run's token
    OutputError,  // an output file could not be opened or written (pop-up shown)
};

// What became of a log's output.
enum class OutputResult : std::uint8_t {
    Written,         // its rows are in a complete output file under its name
    NotOpened,       // its output file could not be opened, or not take its name
    NotWritten,      // its output file could not be written completely
    LeftOutOfBatch,  // its vehicle model differs from the batch header's
};

// One log that a run went through.
struct FileReport {
    std::string logName;     // upper-cased, as the list shows it
    std::string outputName;  // the CSV file its rows went (or were to go) to
    std::uint64_t rows = 0;  // rows of it written
    // How its reading ended, and where the damage starts.
    LogStatus log = LogStatus::ok();
    OutputResult output = OutputResult::Written;
    // Module monitors beyond the header's columns were met and left out.
    bool modulesBeyondColumns = false;
};

struct RunResult {
    RunStatus status = RunStatus::Refused;
    // The folder chosen for the output; empty when none was chosen.
    std::filesystem::path outputFolder;
    // Output files written completely and closed, in the order written.
    std::vector<std::string> outputFiles;
    // Of outputFiles, those that hold the header alone because their log
    // could not be opened (one CSV per log only).
    std::size_t headerOnlyFiles = 0;
    // Logs that could not be opened, or whose rows end at damage.
    std::size_t unreadableLogs = 0;
    std::size_t damagedLogs = 0;
    // Logs left out of a batch because their model differs from the header's.
    std::size_t logsLeftOut = 0;

    // Every log gone through, in list order (those a cancel kept from
    // starting are not).
    std::vector<FileReport> files;

    bool allLogsConverted() const { return unreadableLogs == 0 && damagedLogs == 0 && logsLeftOut == 0; }
};

// Converts the checked entries. batchMode false: one CSV file per log,
// named by options.naming; true: all into "VIN<vin> BATCH.csv". Each log is
// read with the vehicle model its entry holds (see scanLogFolder), whichever
// logs are checked. `token` (a fresh one per run) counts the bytes read, and
// stopped it cancels the run: before a file, or inside the files being
// written, which are then not kept.
RunResult processFiles(const AppState& state, UiPort& port, bool batchMode, const ConversionOptions& options,
                       ReadToken& token);

}  // namespace strovik
