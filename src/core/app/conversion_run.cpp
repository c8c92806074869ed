/*
 * Puts a conversion behind three checks, for a log folder, a checked log and an output folder, and
 * refuses with a pop-up at the first that fails. It then hands the indexes of the checked logs to
 * the batch run or to runSingle, which plans the files and converts them in turn or at once.
 */
#include "core/app/conversion_run.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/app/batch_run.hpp"
#include "core/app/parallel_run.hpp"
#include "core/app/run_plan.hpp"
#include "core/app/run_report.hpp"
#include "core/app/single_run.hpp"
#include "core/text/messages.hpp"

namespace strovik {

namespace {

using run::PlannedFile;

RunResult runSingle(const AppState& state, UiPort& port, ReadToken& token, const ConversionOptions& options,
                    const std::filesystem::path& outputFolder, const std::vector<std::size_t>& checked) {
    RunResult result;
    result.status = RunStatus::Completed;
    run::Report report(port, result);
    const std::vector<PlannedFile> plan = run::planSingleRun(state, checked, options);

    // Zero becomes 1 and 100000 becomes 64. With 8 asked, three files give 3 jobs at once, while a
    // single file gives 1 job and goes to convertInTurn with 4 writers.
    const unsigned asked = std::clamp(options.jobs, 1u, kMostJobs);
    const unsigned jobs = static_cast<unsigned>(std::min<std::size_t>(asked, plan.size()));
    // Fewer files than jobs: one file at a time, shared among the jobs (each
    // writer reads the whole log, so more than a few would only add work).
    const unsigned writersPerFile = std::min(asked, 4u);
    std::uint64_t runSize = 0;
    for (const PlannedFile& file : plan) runSize += file.logSize;
    token.setSize(runSize);
    const run::RunOutputs outputs(options);
    if (jobs <= 1) {
        run::convertInTurn(plan, outputFolder, options, outputs, writersPerFile, port, token, report);
    } else {
        run::convertAtOnce(plan, outputFolder, options, outputs, jobs, port, token, report);
    }
    // Sent after a cancelled run as well, so the progress ends at the full count either way.
    port.conversionProgress(plan.size(), plan.size(), {});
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
    // Indexes are gathered in list order, so in batch mode the first checked entry sets the
    // header's model.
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
    // Emptied only after the last check, so a refused run leaves the earlier messages standing.
    port.resetMessages();
    RunResult result = batchMode ? run::runBatch(state, port, token, options, *outputFolder, checked)
                                 : runSingle(state, port, token, options, *outputFolder, checked);
    result.outputFolder = *outputFolder;
    return result;
}

}  // namespace strovik
