#include "core/app/output_clash.hpp"

#include <map>
#include <system_error>
#include <utility>

#include "core/catalogue/folder_walk.hpp"
#include "core/catalogue/name_case.hpp"
#include "core/platform/exclusive_file.hpp"
#include "core/platform/path_text.hpp"
#include "core/text/messages.hpp"

namespace strovik {

namespace {

// A link's own target, however many links on (a link to a name not there
// yet, say the other output, leads to that name).
std::filesystem::path linkTarget(std::filesystem::path path) {
    constexpr int kMostLinks = 40;  // as the system follows them
    for (int link = 0; link < kMostLinks; ++link) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) break;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// Where a name ends up once every link on the way, its own included, is
// followed; a name not there yet is taken as written below its folder.
std::string resolvedText(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(linkTarget(path), error);
    if (error) resolved = std::filesystem::absolute(path, error).lexically_normal();
    std::string text = pathText(resolved);
#ifdef _WIN32
    // One file there whatever the case of its letters.
    text = upperCased(text);
#endif
    return text;
}

// A name and the file it leads to: two names are one file when they
// resolve to one name, or (hard links) lead to one file.
struct Place {
    std::filesystem::path path;
    std::string resolved;
    platform::FileIdentity identity;

    explicit Place(std::filesystem::path name)
        : path(std::move(name)), resolved(resolvedText(path)), identity(platform::identityAt(path)) {}

    bool sameFile(const Place& other) const {
        return resolved == other.resolved ||
               (identity.known && other.identity.known && identity.device == other.identity.device &&
                identity.inode == other.identity.inode);
    }
};

// Every log of the folders, found by name or by file.
class Logs {
public:
    explicit Logs(std::span<const std::filesystem::path> folders) {
        for (const std::filesystem::path& folder : folders) {
            std::error_code error;
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
                if (!isLogFileName(upperCased(pathText(it->path().filename())))) continue;
                const Place log(it->path());
                byName_.emplace(log.resolved, log.path);
                if (log.identity.known) byFile_.emplace(std::pair(log.identity.device, log.identity.inode), log.path);
            }
        }
    }

    // The log that `output` is, if any.
    const std::filesystem::path* find(const Place& output) const {
        if (const auto named = byName_.find(output.resolved); named != byName_.end()) return &named->second;
        if (!output.identity.known) return nullptr;
        const auto file = byFile_.find(std::pair(output.identity.device, output.identity.inode));
        return file != byFile_.end() ? &file->second : nullptr;
    }

private:
    std::map<std::string, std::filesystem::path> byName_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::filesystem::path> byFile_;
};

}  // namespace

std::optional<std::string> outputClash(std::span<const NamedOutput> outputs,
                                       std::span<const std::filesystem::path> logFolders) {
    std::vector<Place> places;
    for (const NamedOutput& output : outputs) places.emplace_back(output.path);
    for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = i + 1; j < places.size(); ++j)
            if (places[i].sameFile(places[j]))
                return lines::outputsOneFile(outputs[i].option, outputs[j].option, pathText(outputs[j].path));
    return outputIsALog(outputs, logFolders);
}

std::optional<std::string> outputIsALog(std::span<const NamedOutput> outputs,
                                        std::span<const std::filesystem::path> logFolders) {
    if (outputs.empty()) return std::nullopt;
    const Logs logs(logFolders);
    for (const NamedOutput& output : outputs)
        if (const std::filesystem::path* log = logs.find(Place(output.path)))
            return lines::outputIsALog(output.option, pathText(output.path), pathText(*log));
    return std::nullopt;
}

std::vector<NamedOutput> conversionOutputs(const std::filesystem::path& outputFolder, std::string_view extension,
                                           const std::string& option) {
    std::vector<NamedOutput> outputs;
    const std::string ending = upperCased(extension);
    std::error_code error;
    for (std::filesystem::directory_iterator it(outputFolder, error), end; !error && it != end; it.increment(error))
        if (upperCased(pathText(it->path().filename())).ends_with(ending)) outputs.push_back({option, it->path()});
    return outputs;
}

}  // namespace strovik
