#pragma once
// Every text the commands show: the folder choosers' titles, the pop-ups and
// the lines of the message box. Made here once, for the window and the
// command line alike; the front ends only show them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// Files named like logs (ending in .LOG, .DRV or .CHG) that the name rule
// kept out of the list: their count and up to five of their names.
std::string namesNotLogNames(const std::vector<std::string>& names);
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
// The ride book.
std::string summaryLogNotOpened(std::string_view name);
std::string summaryLogDamaged(std::string_view name);
// strovik-cli summary --out: `path` the file's UTF-8 text.
std::string summaryCannotCreate(std::string_view path);
std::string summaryCannotWrite(std::string_view path);
// An output of the command line that would replace a log the command
// reads, or two of its outputs that are one file; `option` as given
// ("--out"), `path` the file's UTF-8 text.
std::string outputIsALog(std::string_view option, std::string_view path, std::string_view log);
std::string outputsOneFile(std::string_view option, std::string_view otherOption, std::string_view path);
// An output file of the command line that could not be made or written,
// and why (the system's words for it, or what went wrong in drawing).
std::string outputCannotCreate(std::string_view option, std::string_view path, std::string_view reason);
std::string outputCannotWrite(std::string_view option, std::string_view path, std::string_view reason);
// An .xlsx output whose rows went on beyond its first sheet.
std::string rowsBeyondOneSheet(std::string_view name, std::uint32_t sheetRows, std::string_view secondSheet,
                               std::string_view lastSheet);
}  // namespace lines

// The picture of a ride: strovik-cli plot and the window's Save Image. The
// lines for the terminal end with "\n"; the reasons a picture was not
// written are parts of such a line.
namespace plotTexts {
inline constexpr std::string_view kNotAPictureName = "the picture's name must end in .png or .svg";
inline constexpr std::string_view kCannotDraw = "cannot draw the picture";
inline constexpr std::string_view kCannotEncode = "cannot encode the picture";
// Why a file written whole is not there: the system's words when it gave
// any, else which step failed.
inline constexpr std::string_view kCannotCreateBeside = "cannot create a file in its folder";
inline constexpr std::string_view kCannotWriteOrRename = "cannot write it or give it its name";
std::string notWrittenReason(bool created, std::string_view systemWords);
// The picture's heading: the log's name, then its figures or what it lacks.
std::string heading(std::string_view name, std::string_view start, std::string_view end, std::string_view distance,
                    std::string_view topSpeed, std::string_view energy);
// A charge's: what went into the battery instead of distance and speed.
std::string chargeHeading(std::string_view name, std::string_view start, std::string_view end,
                          std::string_view energyCharged, std::string_view chargeAh);
inline constexpr std::string_view kHeadingNoRows = "   no rows";
inline constexpr std::string_view kHeadingDamaged = "   (damaged)";
inline constexpr std::string_view kHeadingNotOpened = "   (could not be opened or is empty)";
std::string outNotAPicture();
// The same for another option than --out.
std::string notAPicture(std::string_view option);
std::string cannotReadFolder(std::string_view folder);
std::string noLogFile(std::string_view name, std::string_view folder);
std::string noNumericColumn(std::string_view title, std::string_view name);
std::string cannotWrite(std::string_view path, std::string_view reason);
std::string logDamaged(std::string_view name);
std::string logNotOpened(std::string_view name);
}  // namespace plotTexts

}  // namespace strovik
