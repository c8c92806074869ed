#pragma once
// Every text the commands show: the folder choosers' titles, the pop-ups and
// the lines of the message box. Made here once, for the window and the
// command line alike; the front ends only show them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace strovik {

// What a folder chooser asks; the front end shows the title.
struct FolderQuestion {
    std::string_view title;
    bool allowCreate;  // may a new folder be made in the chooser
};
inline constexpr FolderQuestion kLogFolderQuestion{"Select Log File Folder", false};
inline constexpr FolderQuestion kOutputFolderQuestion{"Select Output Folder for Excel Format Log File(s)", true};

struct Popup {
    std::string_view title;
    std::string_view text;
};

namespace popups {
inline constexpr Popup kMaxFileLimit{"Max file limit", "Max number of files (2048) scanned.  The rest were ignored."};
inline constexpr Popup kEntryMissing{"Entry Missing", "A folder needs to be specified prior to selecting this action."};
inline constexpr Popup kNoFileSelected{"No file Selected", "Please select at least one file from the list."};
inline constexpr Popup kNoOutputFolder{"No Output Folder Selected", "Operation Cancelled"};
inline constexpr Popup kOutputFileOpenError{"Output Folder Error", "Output File Open Error"};
inline constexpr Popup kOutputBatchFileOpenError{"Output Folder Error", "Output Batch File Open Error"};
inline constexpr Popup kOutputFileWriteError{"Output Folder Error", "Output File Write Error"};
}  // namespace popups

// Message box lines, each with its "\n". `name` is a log's upper-cased name
// or an output file's name, `folder` the folder's bytes.
namespace lines {
// The folder scan.
std::string cannotReadFolder(std::string_view folder);
std::string errorOpeningFile(std::string_view name);
std::string fileCorrupted(std::string_view name);
// The conversion run.
std::string outputName(std::string_view name);
std::string logNotOpened(std::string_view name);
std::string logDamaged(std::string_view name);
std::string modulesBeyondColumns(std::string_view name, std::uint8_t columns);
std::string leftOutOfBatch(std::string_view name, int model, int headerModel);
std::string outputNotOpened(std::string_view name);
std::string outputIncomplete(std::string_view name);
std::string cancelled(std::size_t started, std::size_t count);
// An output file given up inside a log by a cancel; `batch`: a batch file.
std::string outputAbandoned(std::string_view name, bool batch);
}  // namespace lines

}  // namespace strovik
