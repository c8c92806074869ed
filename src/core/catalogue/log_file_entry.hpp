#pragma once
// One log of the file catalogue, as the folder scan found it. The list shows
// its label, which is made from the typed fields; the sort and the
// selection shortcuts read the label text, so they behave exactly as they do
// on the labels the list shows.

#include <cstdint>
#include <filesystem>
#include <string>

namespace strovik {

enum class LogKind : std::uint8_t { Charge, Drive };

// The kind a scan's battery mode bits give: the drive kind (2) is a drive
// log, any other value a charge log.
LogKind logKindOf(std::uint8_t logKindBits);

// A modification time as the local clock showed it when the log was scanned.
struct ModifiedTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const ModifiedTime&) const = default;
};

// The file time in the local time zone (TZ honoured); the epoch's local
// time for a time the platform cannot convert.
ModifiedTime localModifiedTime(const std::filesystem::file_time_type& modified);

struct LogFileEntry {
    LogKind kind = LogKind::Charge;
    ModifiedTime modified;
    std::uintmax_t sizeBytes = 0;
    // The name upper-cased: what the list shows and what names are matched
    // against. Always 12 characters (UTF-8; ASCII letters upper-cased,
    // the others left as they are).
    std::string fileName;
    // The name as it stands on disk, which is what the file is opened by
    // (it differs from fileName on case-sensitive file systems).
    std::filesystem::path diskName;
    // Module-monitor titles per attribute that this file's header needs.
    std::uint8_t moduleColumns = 0;
    // The vehicle model this log is read with, decided once by the scan for
    // every reader of it: its own capabilities record's, or, for a log
    // without one, the model of the log recorded before it (0 for the
    // first).
    int logSelectedBike = 0;
    bool checked = false;

    // "DRV  " or "CHG  ", the modification date and time
    // "YYYY-MM-DD hh:mm:ss", three blanks, the size and " bytes".
    std::string label() const;
};

std::string makeLogLabel(LogKind kind, const ModifiedTime& modified, std::uintmax_t sizeBytes);

}  // namespace strovik
