#pragma once
// The per-file driver: reads one log from its first record to its end and,
// by mode, writes its CSV rows, decides its kind for the file list, or only
// fetches its VIN.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

#include "core/csv/csv_file.hpp"
#include "core/log/log_state.hpp"

namespace strovik {

enum class ParseMode : std::uint8_t { Export = 0, Scan = 1, Vin = 2 };

inline constexpr int kParseOk = 0;
inline constexpr int kParseCannotOpen = -1;  // cannot be opened, not a plain file, or empty
inline constexpr int kParseDamaged = -2;     // damaged or truncated

// Battery mode bits of a drive log, as the scan reports them in logKind.
inline constexpr std::uint8_t kDriveLogKind = 2;

// state: reset at the start (all but the vehicle model, which a file
//   without a capabilities record inherits from the file read before).
// logKind, moduleColumns: scan mode; written only when the scan reaches its
//   deciding record.
// csvFile: export mode; rows are appended to it.
// vinText: export mode, the user's VIN for files without a valid one;
//   VIN mode, receives the file's own VIN (empty when it has none).
int parseAndWriteLogFile(LogState& state, const std::filesystem::path& logFilePath, ParseMode mode,
                         std::uint8_t& logKind, std::uint8_t& moduleColumns, CsvFile* csvFile,
                         std::string& vinText);

// The same over an already open stream (opened in binary mode); state is
// reset just the same. A stream that fails (bad) where a record would start
// gives kParseDamaged, not a clean end.
int parseAndWriteLogStream(LogState& state, std::istream& log, ParseMode mode, std::uint8_t& logKind,
                           std::uint8_t& moduleColumns, CsvFile* csvFile, std::string& vinText);

}  // namespace strovik
