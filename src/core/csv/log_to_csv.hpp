#pragma once
// The per-file driver of old, as one call with three modes, over the log
// session: export writes the log's rows to a CSV file, scan answers its
// kind for the file list, VIN only fetches its VIN.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

#include "core/csv/csv_file.hpp"
#include "core/log/log_session.hpp"
#include "core/log/log_state.hpp"
#include "core/log/log_status.hpp"

namespace strovik {

enum class ParseMode : std::uint8_t { Export = 0, Scan = 1, Vin = 2 };

// state: reset at the start (all but the vehicle model, which a file
//   without a capabilities record inherits from the file read before).
// logKind, moduleColumns: scan mode; written only when the scan reaches its
//   deciding record.
// csvFile: export mode; rows are appended to it (none when null).
// vinText: export mode, the user's VIN for files without a valid one;
//   VIN mode, receives the file's own VIN (empty when it has none).
// observer: export mode, hears how far the log is read and may stop it
//   (see LogSession); may be null.
LogStatus parseAndWriteLogFile(LogState& state, const std::filesystem::path& logFilePath, ParseMode mode,
                               std::uint8_t& logKind, std::uint8_t& moduleColumns, CsvFile* csvFile,
                               std::string& vinText, ReadObserver* observer = nullptr);

// The same over an already open stream (opened in binary mode); state is
// reset just the same. A stream that fails (bad) where a record would start
// gives damage, not a clean end.
LogStatus parseAndWriteLogStream(LogState& state, std::istream& log, ParseMode mode, std::uint8_t& logKind,
                                 std::uint8_t& moduleColumns, CsvFile* csvFile, std::string& vinText,
                                 ReadObserver* observer = nullptr);

}  // namespace strovik
