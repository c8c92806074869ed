#pragma once
// The raw file calls behind an output file: created only where no name
// stands yet, written whole, emptied, closed. Each platform's own calls are
// in the source file.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace strovik::platform {

// A descriptor of the C run-time on every platform; kNoFile when none.
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

enum class CreateResult { Created, NameTaken, Failed };

// Creates `path` for writing. Whatever already stands under that name (a
// file, a link, a pipe) makes it NameTaken: nothing is followed or opened.
[[nodiscard]] CreateResult createExclusive(const std::filesystem::path& path, FileHandle& handle);

// All of `bytes`, however the system splits the write; false on an error.
[[nodiscard]] bool writeAll(FileHandle handle, std::string_view bytes);

// All of `bytes` from `offset`, over bytes written before; where the next
// write() goes stays as it was. False on an error.
[[nodiscard]] bool writeAllAt(FileHandle handle, std::uint64_t offset, std::string_view bytes);

// What tells one file from another on its volume (where the platform says).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known = false;
};
FileIdentity identityOf(FileHandle handle);
// The file a name leads to, links followed; not known when there is none.
FileIdentity identityAt(const std::filesystem::path& path);
// False when `path` is not that very file any more (another file or a link
// put there in its place); true where identities are not known.
bool stillTheFile(const std::filesystem::path& path, const FileIdentity& identity);

// Empties the file and writes from its start again.
[[nodiscard]] bool truncateToStart(FileHandle handle);

// False when the system reports that written data was lost on closing.
[[nodiscard]] bool closeFile(FileHandle handle);

// Removes the name (not what a link there points to); false when it could not.
bool removeName(const std::filesystem::path& path);

// What the system said of the last call above (or of replaceFile) that
// failed on this thread, in its own words: "No space left on device".
std::error_code lastFileError();

}  // namespace strovik::platform
