#include "cli/named_log.hpp"

#include <algorithm>
#include <system_error>

#include "core/app/folder_scan.hpp"
#include "core/catalogue/name_case.hpp"
#include "core/platform/path_text.hpp"

namespace strovik::cli {

namespace {

bool holdsName(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& held) { return sameNameIgnoringCase(held, name); });
}

// Whether the folder holds a log's name written exactly so (whatever it
// names). Listed rather than looked up: a file system that ignores case
// would find any spelling.
bool folderHoldsExactly(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (pathText(it->path().filename()) == name) return isLogFileName(upperCased(name));
    return false;
}

// A log the scan left out; the lists hold its name upper-cased.
NamedLog::Found leftOut(const AppState& state, const std::string& name) {
    if (holdsName(state.logsBeyondLimit, name) && !holdsName(state.logsNotOpened, name))
        return NamedLog::Found::BeyondLimit;
    return NamedLog::Found::NotOpened;
}

}  // namespace

NamedLog findNamedLog(const AppState& state, const std::filesystem::path& folder, const std::string& name) {
    NamedLog named;
    const std::vector<LogFileEntry>& logs = state.fileNameList;
    // The catalogue's names are upper-cased; its disk names are as written.
    for (std::size_t i = 0; i < logs.size(); ++i)
        if (pathText(logs[i].diskName) == name) return {NamedLog::Found::Entry, i, {}};
    // The very name, not catalogued: a pipe, an empty log, one past the
    // limit; never another spelling of it.
    if (folderHoldsExactly(folder, name)) return {leftOut(state, name), 0, {}};
    for (std::size_t i = 0; i < logs.size(); ++i) {
        if (!sameNameIgnoringCase(logs[i].fileName, name)) continue;
        named.index = i;
        named.candidates.push_back(pathText(logs[i].diskName));
    }
    if (named.candidates.size() == 1) named.found = NamedLog::Found::Entry;
    if (named.candidates.size() > 1) named.found = NamedLog::Found::Ambiguous;
    if (named.candidates.empty() && (holdsName(state.logsBeyondLimit, name) || holdsName(state.logsNotOpened, name)))
        named.found = leftOut(state, name);
    return named;
}

}  // namespace strovik::cli
