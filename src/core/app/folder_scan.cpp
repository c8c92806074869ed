#include "core/app/folder_scan.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>
#include <vector>

#include "core/app/name_case.hpp"
#include "core/app/path_text.hpp"
#include "core/csv/log_to_csv.hpp"

namespace strovik {

namespace {

// No battery mode has these bits; tells "the scan decided" from "it did not".
constexpr std::uint8_t kUndecided = 0xFF;

struct Candidate {
    std::string upperName;
    std::filesystem::path diskName;
};

// Regular files (symbolic links followed) whose names pass the filter, in
// byte order of the upper-cased names, so that every platform scans (and
// hands the carried-over model on) in the same order.
bool listLogFiles(const std::filesystem::path& folder, std::vector<Candidate>& found) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return false;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        const std::filesystem::path diskName = it->path().filename();
        std::string upper = upperCased(pathText(diskName));
        if (isLogFileName(upper)) found.push_back({std::move(upper), diskName});
    }
    if (ec) return false;
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.upperName != b.upperName) return a.upperName < b.upperName;
        return a.diskName.native() < b.diskName.native();
    });
    return true;
}

void clearCatalogue(AppState& state) {
    state.fileNameList.clear();
    state.logsNotOpened.clear();
    state.logsBeyondLimit.clear();
    state.logsDamagedAtScan = 0;
}

}  // namespace

bool isLogFileName(std::string_view upperCasedName) {
    // Characters, not bytes: an 8.3 name may hold letters beyond ASCII (one
    // byte each on the stick), which reach us as two or more UTF-8 bytes.
    const auto characters = std::count_if(upperCasedName.begin(), upperCasedName.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
    });
    if (characters != 12) return false;
    for (std::string_view ext : {".LOG", ".DRV", ".CHG"})
        if (upperCasedName.find(ext) != std::string_view::npos) return true;
    return false;
}

std::string makeLogLabel(std::uint8_t logKind, const std::filesystem::file_time_type& modified,
                         std::uintmax_t sizeBytes) {
    using namespace std::chrono;
#if defined(__cpp_lib_chrono) && __cpp_lib_chrono >= 201907L
    const auto systemTime = floor<seconds>(clock_cast<system_clock>(modified));
#else
    // Libraries without clock_cast give the file clock a to_sys of its own.
    const auto systemTime = floor<seconds>(file_clock::to_sys(modified));
#endif
    const std::time_t t = system_clock::to_time_t(systemTime);
    // localtime honours the TZ setting; the scan is the only caller and runs
    // on one thread, so its shared result buffer is safe here.
    std::tm local{};
    if (const std::tm* converted = std::localtime(&t)) local = *converted;

    std::array<char, 64> dateTime{};
    std::snprintf(dateTime.data(), dateTime.size(), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

    std::string label = logKind == kDriveLogKind ? "DRV  " : "CHG  ";
    label.append(dateTime.data());
    label.append("   ");
    label.append(std::to_string(static_cast<std::uint64_t>(sizeBytes)));
    label.append(" bytes");
    return label;
}

int myCompareString(const LogFileEntry& a, const LogFileEntry& b) {
    const std::string_view left = a.label.size() > 5 ? std::string_view(a.label).substr(5) : std::string_view();
    const std::string_view right = b.label.size() > 5 ? std::string_view(b.label).substr(5) : std::string_view();
    return left.compare(right);
}

ScanOutcome chooseAndScanFolder(AppState& state, UiPort& port) {
    const std::optional<std::filesystem::path> folder = port.selectDirectory(kLogFolderTitle, false);
    if (!folder || folder->empty()) {
        state.exportFilePathName.clear();
        clearCatalogue(state);
        return ScanOutcome::Cancelled;
    }
    return scanLogFolder(state, *folder, port);
}

ScanOutcome scanLogFolder(AppState& state, const std::filesystem::path& folder, UiPort& port) {
    state.exportFilePathName = folder;
    clearCatalogue(state);

    std::vector<Candidate> candidates;
    if (!listLogFiles(folder, candidates)) {
        port.appendMessage("Cannot read folder " + pathText(folder) + "\n", MessageKind::Problem);
        return ScanOutcome::FolderUnreadable;
    }

    auto log = std::make_unique<LogState>();
    log->logSelectedBike = state.logSelectedBike;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const Candidate& file = candidates[c];
        const std::filesystem::path path = folder / file.diskName;
        std::uint8_t logKind = kUndecided;
        std::uint8_t moduleColumns = 0;
        std::string unusedVin;
        const LogStatus result =
            parseAndWriteLogFile(*log, path, ParseMode::Scan, logKind, moduleColumns, nullptr, unusedVin);
        state.logSelectedBike = log->logSelectedBike;

        if (result == LogOutcome::CannotOpen) {
            port.appendMessage("Error opening file " + file.upperName + "\n", MessageKind::Problem);
            state.logsNotOpened.push_back(file.upperName);
            continue;
        }
        if (result == LogOutcome::Damaged) {
            port.appendMessage("File " + file.upperName + " corrupted, truncated.\n", MessageKind::Problem);
            ++state.logsDamagedAtScan;
        }
        if (logKind == kUndecided) {
            // The scan ended before its deciding record: judge the file by
            // what it had read up to there, as if that record had come.
            const LogKindAnswer soFar = logKindSoFar(*log);
            logKind = soFar.logKind;
            moduleColumns = soFar.moduleColumns;
        }

        // The file was just read; should it vanish now, its label still
        // gets a (zero) size and time rather than being dropped.
        std::error_code sizeEc;
        std::error_code timeEc;
        const std::uintmax_t size = std::filesystem::file_size(path, sizeEc);
        const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, timeEc);

        LogFileEntry entry;
        entry.label = makeLogLabel(logKind, timeEc ? std::filesystem::file_time_type{} : modified,
                                   sizeEc ? 0 : size);
        entry.fileName = file.upperName;
        entry.diskName = file.diskName;
        entry.moduleColumns = moduleColumns;
        state.highestModuleNumberReported = std::max(state.highestModuleNumberReported, moduleColumns);
        state.fileNameList.push_back(std::move(entry));

        if (state.fileNameList.size() == kMaxLogFiles) {
            port.messagePopup("Max file limit", "Max number of files (2048) scanned.  The rest were ignored.");
            for (std::size_t rest = c + 1; rest < candidates.size(); ++rest)
                state.logsBeyondLimit.push_back(candidates[rest].upperName);
            break;
        }
    }

    std::stable_sort(state.fileNameList.begin(), state.fileNameList.end(),
                     [](const LogFileEntry& a, const LogFileEntry& b) { return myCompareString(a, b) < 0; });
    return ScanOutcome::Scanned;
}

}  // namespace strovik
