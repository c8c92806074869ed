/*
 * Sends one log to the reader its mode calls for: VIN lookup, kind scan or row reading. The path
 * version resets the state, opens the file and passes it on as a stream; the stream version picks
 * the reader. Export carries on below the switch, where a null csvFile only swaps the row
 * consumer, so observer, VIN text and status are handled as in an export with a file.
 */
#include "core/csv/log_to_csv.hpp"

#include <istream>

#include "core/csv/csv_writer.hpp"
#include "core/platform/regular_file_reader.hpp"

namespace strovik {

namespace {

// Export without a CSV file: the rows are read and dropped.
class NoRows final : public RowConsumer {
public:
    void row(const RowSnapshot& /*row*/) override {}
};

}  // namespace

LogStatus parseAndWriteLogStream(LogState& state, std::istream& log, ParseMode mode, std::uint8_t& logKind,
                                 std::uint8_t& moduleColumns, CsvFile* csvFile, std::string& vinText,
                                 ReadObserver* observer) {
    switch (mode) {
        case ParseMode::Vin:
            return readLogVin(state, log, vinText);
        case ParseMode::Scan: {
            LogKindAnswer answer;
            const LogStatus status = scanLogKind(state, log, answer);
            if (answer.decided) {
                logKind = answer.logKind;
                moduleColumns = answer.moduleColumns;
            }
            return status;
        }
        case ParseMode::Export:
            break;
    }
    if (csvFile == nullptr) {
        NoRows none;
        return readLogRows(state, log, vinText, none, observer);
    }
    CsvRowWriter rows(*csvFile);
    return readLogRows(state, log, vinText, rows, observer);
}

LogStatus parseAndWriteLogFile(LogState& state, const std::filesystem::path& logFilePath, ParseMode mode,
                               std::uint8_t& logKind, std::uint8_t& moduleColumns, CsvFile* csvFile,
                               std::string& vinText, ReadObserver* observer) {
    // Done before the open, so the state is reset even when the file cannot be opened.
    state.resetForNewFile();
    // Only plain files (links to them followed), checked once open.
    platform::RegularFileReader file;
    if (!file.open(logFilePath)) return LogStatus::cannotOpen();
    // The stream borrows the buffer without owning it, so file must be declared first and outlive
    // it.
    std::istream in(&file);
    return parseAndWriteLogStream(state, in, mode, logKind, moduleColumns, csvFile, vinText, observer);
}

}  // namespace strovik
