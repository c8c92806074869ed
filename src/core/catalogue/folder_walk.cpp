#include "core/catalogue/folder_walk.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/catalogue/name_case.hpp"
#include "core/log/log_session.hpp"
#include "core/platform/path_text.hpp"

namespace strovik {

namespace {

struct Candidate {
    std::string upperName;
    std::filesystem::path diskName;
    // The clock's epoch when the file system cannot tell it.
    std::filesystem::file_time_type modified{};
};

constexpr std::array<std::string_view, 3> kLogExtensions = {".LOG", ".DRV", ".CHG"};

// A name the logger could have written but for its length.
bool endsLikeALog(std::string_view upperCasedName) {
    for (std::string_view ext : kLogExtensions)
        if (upperCasedName.ends_with(ext)) return true;
    return false;
}

// The order the logs were recorded in, which is the order the vehicle model
// is handed on in: by modification time to the second, as the list shows it
// (a stick copied with plain cp gives many logs the same second, and the
// fraction then tells only the order they were copied in), then by the
// upper-cased name, since the logger numbers its logs.
bool recordedBefore(const Candidate& a, const Candidate& b) {
    using std::chrono::floor;
    using std::chrono::seconds;
    const auto secondA = floor<seconds>(a.modified);
    const auto secondB = floor<seconds>(b.modified);
    if (secondA != secondB) return secondA < secondB;
    if (a.upperName != b.upperName) return a.upperName < b.upperName;
    return a.diskName.native() < b.diskName.native();
}

// Regular files (symbolic links followed) whose names pass the filter, in
// recorded order, whatever order the platform lists them in. Files that
// only end like logs go to `misnamed`.
bool listLogFiles(const std::filesystem::path& folder, std::vector<Candidate>& found,
                  std::vector<std::string>& misnamed) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return false;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        const std::filesystem::path diskName = it->path().filename();
        std::string upper = upperCased(pathText(diskName));
        if (isLogFileName(upper)) {
            std::error_code timeEc;
            const std::filesystem::file_time_type modified = it->last_write_time(timeEc);
            found.push_back({std::move(upper), diskName, timeEc ? std::filesystem::file_time_type{} : modified});
        } else if (endsLikeALog(upper)) {
            misnamed.push_back(pathText(diskName));
        }
    }
    if (ec) return false;
    std::sort(misnamed.begin(), misnamed.end());
    std::sort(found.begin(), found.end(), recordedBefore);
    return true;
}

// By label, each made once rather than at every comparison.
void sortCatalogue(std::vector<LogFileEntry>& entries) {
    std::vector<std::pair<std::string, std::size_t>> labels;
    labels.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) labels.emplace_back(entries[i].label(), i);
    std::stable_sort(labels.begin(), labels.end(),
                     [](const auto& a, const auto& b) { return myCompareString(a.first, b.first) < 0; });
    std::vector<LogFileEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& [label, i] : labels) sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

}  // namespace

void clearCatalogue(AppState& state) {
    state.fileNameList.clear();
    state.logsNotOpened.clear();
    state.logsBeyondLimit.clear();
    state.namesNotLogNames.clear();
    state.logsDamagedAtScan = 0;
}

bool isLogFileName(std::string_view upperCasedName) {
    // Characters, not bytes: an 8.3 name may hold letters beyond ASCII (one
    // byte each on the stick), which reach us as two or more UTF-8 bytes.
    const auto characters = std::count_if(upperCasedName.begin(), upperCasedName.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
    });
    if (characters != 12) return false;
    for (std::string_view ext : kLogExtensions)
        if (upperCasedName.find(ext) != std::string_view::npos) return true;
    return false;
}

int myCompareString(std::string_view labelA, std::string_view labelB) {
    const std::string_view left = labelA.size() > 5 ? labelA.substr(5) : std::string_view();
    const std::string_view right = labelB.size() > 5 ? labelB.substr(5) : std::string_view();
    return left.compare(right);
}

bool walkLogFolder(AppState& state, const std::filesystem::path& folder, WalkListener& listener) {
    state.exportFilePathName = folder;
    clearCatalogue(state);

    std::vector<Candidate> candidates;
    if (!listLogFiles(folder, candidates, state.namesNotLogNames)) {
        state.namesNotLogNames.clear();
        return false;
    }

    // The model walk: the logs in recorded order, from model 0. A log with
    // a capabilities record sets the model; one without is read with the
    // model so far. Record lengths follow the model, so the scan of a log
    // needs it already: the scan is the walk, and each entry keeps the model
    // it gave, for every later reader of the log.
    auto log = std::make_unique<LogState>();
    log->logSelectedBike = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const Candidate& file = candidates[c];
        const std::filesystem::path path = folder / file.diskName;
        LogKindAnswer answer;
        const LogStatus result = scanLogKind(*log, path, answer);

        if (result == LogOutcome::CannotOpen) {
            listener.logNotOpened(file.upperName);
            state.logsNotOpened.push_back(file.upperName);
            continue;
        }
        if (result == LogOutcome::Damaged) {
            listener.logDamaged(file.upperName);
            ++state.logsDamagedAtScan;
        }
        // The scan ended before its deciding record: judge the file by what
        // it had read up to there, as if that record had come.
        if (!answer.decided) answer = logKindSoFar(*log);

        // The file was just read; should it vanish now, its label still
        // gets a (zero) size rather than being dropped.
        std::error_code sizeEc;
        const std::uintmax_t size = std::filesystem::file_size(path, sizeEc);

        LogFileEntry entry;
        entry.kind = logKindOf(answer.logKind);
        // The time the walk went by, so that the label shows its order.
        entry.modified = localModifiedTime(file.modified);
        entry.sizeBytes = sizeEc ? 0 : size;
        entry.fileName = file.upperName;
        entry.diskName = file.diskName;
        entry.moduleColumns = answer.moduleColumns;
        entry.logSelectedBike = log->logSelectedBike;
        state.highestModuleNumberReported = std::max(state.highestModuleNumberReported, answer.moduleColumns);
        state.fileNameList.push_back(std::move(entry));

        if (state.fileNameList.size() == kMaxLogFiles) {
            listener.limitReached();
            for (std::size_t rest = c + 1; rest < candidates.size(); ++rest)
                state.logsBeyondLimit.push_back(candidates[rest].upperName);
            break;
        }
    }

    sortCatalogue(state.fileNameList);
    return true;
}

}  // namespace strovik
