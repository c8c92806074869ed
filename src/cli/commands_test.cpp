// The commands run in the test's own process, where what a log's name
// stands for can be changed at the very moment it is opened.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "cli/commands.hpp"
#include "core/platform/interrupt_cleanup.hpp"
#include "core/platform/regular_file_reader.hpp"
#include "testing/file_times.hpp"
#include "testing/filling_disk.hpp"
#include "testing/odd_files.hpp"
#include "testing/sample_logs.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::cli {
namespace {

using testing::SampleLog;
using testing::TempFolder;

#ifndef _WIN32

// What the hook does: count the openings of one log and, at the one
// chosen, put a pipe under its name. Nobody writes to the pipe, so a
// reader that waited on it would wait for ever.
struct PipeSwap {
    static inline std::filesystem::path target;
    static inline int openings = 0;
    static inline int swapAt = 0;  // 0: count only

    static void beforeOpen(const std::filesystem::path& path) {
        if (path != target || ++openings != swapAt) return;
        std::filesystem::remove(path);
        ASSERT_TRUE(testing::makeFifo(path));
    }
};

CommandOutcome summaryOf(const std::filesystem::path& folder, std::string& errors) {
    SummaryArguments args;
    args.folders = {folder};
    args.jobs = 1;
    std::ostringstream out;
    std::ostringstream err;
    const CommandOutcome outcome = summaryCommand(args, out, err);
    errors = err.str();
    return outcome;
}

// A log swapped for a pipe between the scan and the reading of its rows
// is refused at once, not waited on for ever.
TEST(RideCommands, PipeUnderALogsNameAtItsReadingIsRefusedWithoutWaiting) {
    TempFolder folder;
    testing::writeSampleLog(folder / "00000001.DRV", SampleLog().ofModel(0));
    testing::setModificationTime(folder / "00000001.DRV", {2012, 5, 3, 10, 0, 0});
    PipeSwap::target = folder / "00000001.DRV";
    PipeSwap::openings = 0;
    PipeSwap::swapAt = 0;
    platform::setBeforeOpenHook(&PipeSwap::beforeOpen);

    // How often the log is opened when nothing is swapped: the reading of
    // its rows is the last of these.
    std::string errors;
    EXPECT_EQ(summaryOf(folder.path(), errors).logsNotWhole, false) << errors;
    const int openings = PipeSwap::openings;
    ASSERT_GE(openings, 2);  // the scan's, the reading's

    PipeSwap::openings = 0;
    PipeSwap::swapAt = openings;
    auto running = std::async(std::launch::async, [&folder, &errors] { return summaryOf(folder.path(), errors); });
    const bool waited = running.wait_for(std::chrono::seconds(60)) != std::future_status::ready;
    if (waited) {
        // Let the reader go: a writer that opens and closes gives it the end.
        const int release = ::open(PipeSwap::target.c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0) ::close(release);
    }
    const CommandOutcome swapped = running.get();
    platform::setBeforeOpenHook(nullptr);

    EXPECT_FALSE(waited) << "the reading waited on the pipe";
    EXPECT_TRUE(swapped.logsNotWhole);
    EXPECT_FALSE(swapped.usageError);
    EXPECT_EQ(errors, "File 00000001.DRV could not be opened or is empty; its summary is empty.\n");
}

#endif

// A disk that fills up, without mounting one: whatever the format, one
// file per log or a batch, the command exits 1 with the run's message and
// pop-up, lists no file, and leaves nothing in the output folder.
TEST(ConvertCommand, ADiskThatFillsUpExitsOneAndLeavesNothing) {
    TempFolder logs;
    testing::writeSampleLog(logs / "00000001.DRV", SampleLog().ofModel(2).withModulesUpTo(7).withRows(3000));
    testing::setModificationTime(logs / "00000001.DRV", {2012, 5, 3, 10, 0, 0});
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::CsvEu, OutputFormat::Xlsx}) {
        if (!kXlsxAvailable && format == OutputFormat::Xlsx) continue;
        for (const bool batch : {false, true}) {
            for (const std::uint64_t room : {std::uint64_t{0}, std::uint64_t{300000}}) {
                const std::string name = withFormatExtension(batch ? "VIN BATCH.csv" : "2012-05-03 10-00-00.csv",
                                                             format);
                SCOPED_TRACE(name + ", room " + std::to_string(room));
                TempFolder output;
                const testing::FillingDisk disk(room);
                ConvertArguments args;
                args.folder = logs.path();
                args.outputFolder = output.path();
                args.batch = batch;
                args.format = format;
                args.makeOutputFile = disk.files();
                std::ostringstream out;
                std::ostringstream errors;
                const CommandOutcome outcome = convertCommand(args, out, errors);
                EXPECT_EQ(exitCodeFor(outcome, {}), kExitOutputError);
                EXPECT_EQ(out.str(), "");
                EXPECT_EQ(errors.str(), "Output file " + name +
                                            " could not be written completely; nothing of it was kept.\n"
                                            "Output Folder Error: Output File Write Error\n");
                EXPECT_TRUE(std::filesystem::is_empty(output.path()));
            }
        }
    }
}

// Ctrl-C stops the command's token. Whenever it comes, even before the
// first log, no output takes its name (the book is written as the logs
// are read, so a stop could leave one cut short), and
// the exit code is the interrupt's whatever the command came to.
TEST(StoppedCommand, KeepsNoOutputAndExitsWithTheInterruptsCode) {
    TempFolder logs;
    testing::writeSampleLog(logs / "00000001.DRV", SampleLog().ofModel(0).withRows(200));
    testing::setModificationTime(logs / "00000001.DRV", {2012, 5, 3, 10, 0, 0});
    struct Case {
        const char* command;
        std::function<CommandOutcome(ReadToken&, const std::filesystem::path&, std::ostream&)> run;
        std::string errors;
    };
    const std::vector<Case> cases = {
        {"convert",
         [&](ReadToken& token, const std::filesystem::path& output, std::ostream& errors) {
             ConvertArguments args;
             args.folder = logs.path();
             args.outputFolder = output;
             args.token = &token;
             std::ostringstream out;
             return convertCommand(args, out, errors);
         },
         "Conversion cancelled after 0 of 1 file(s).\n"},
        {"summary",
         [&](ReadToken& token, const std::filesystem::path& output, std::ostream& errors) {
             SummaryArguments args;
             args.folders = {logs.path()};
             args.outputFile = output / "book.csv";
             args.token = &token;
             std::ostringstream out;
             return summaryCommand(args, out, errors);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TempFolder output;
        ReadToken token;
        token.stop();
        std::ostringstream errors;
        const CommandOutcome outcome = c.run(token, output.path(), errors);
        EXPECT_EQ(errors.str(), c.errors);
        EXPECT_TRUE(std::filesystem::is_empty(output.path()));
        EXPECT_EQ(exitCodeFor(outcome, {}, platform::kExitInterrupted), platform::kExitInterrupted);
    }
}

}  // namespace
}  // namespace strovik::cli
