#pragma once
// Outputs checked against what a command reads, before it reads anything:
// an output file that is one of the logs (by its name, through a link
// either way, or as a hard link of it) would replace a rider's only copy,
// and two outputs that are one file would leave only the one written last.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace strovik {

// An output file a command is asked to write, with the option that names it.
struct NamedOutput {
    std::string option;  // "--out", "--plot"
    std::filesystem::path path;
};

// The first clash found, as a line for the user (with its "\n", naming the
// option or options); nothing when every output is a file of its own and
// none is a log of `logFolders` (every file there with a log's name).
std::optional<std::string> outputClash(std::span<const NamedOutput> outputs,
                                       std::span<const std::filesystem::path> logFolders);

// The same for outputs that may be one file among themselves (the names a
// conversion may replace, where one name given twice is by design): only
// an output that is a log is a clash.
std::optional<std::string> outputIsALog(std::span<const NamedOutput> outputs,
                                        std::span<const std::filesystem::path> logFolders);

// The outputs a conversion into `outputFolder` may replace: every name
// there that ends in `extension` (any case), each as `option`. A folder
// not yet made has none.
std::vector<NamedOutput> conversionOutputs(const std::filesystem::path& outputFolder, std::string_view extension,
                                           const std::string& option);

}  // namespace strovik
