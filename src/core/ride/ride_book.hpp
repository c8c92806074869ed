#pragma once
// The ride book: the summary of every log of a scanned folder, one line
// each, read many logs at a time. Each log is read with the vehicle model
// every conversion reads it with, so that its line tells what a CSV of it
// shows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/app_state.hpp"
#include "core/catalogue/log_size.hpp"
#include "core/log/read_token.hpp"
#include "core/ride/log_row_source.hpp"
#include "core/ride/ride_summary.hpp"

namespace strovik::ride {

struct BookLog {
    std::string fileName;  // upper-cased, as listed
    LogKind kind = LogKind::Charge;
    LogToRead read;
    std::string vin;         // the log's own when it has 17 characters (as its conversion takes it), else empty
    std::uint64_t size = 0;  // bytes, as a run's progress counts them
};

// Every catalogue entry in list order, each with the model the scan gave
// it and the VIN of its preamble; nothing beyond the preambles is read.
// Returns early, with the logs planned so far, once `token` is stopped.
std::vector<BookLog> planBook(const AppState& state, const ReadToken* token = nullptr);

// The bytes of the logs, as a reading of them counts them (ReadToken::setSize).
std::uint64_t bytesOf(std::span<const BookLog> logs);

// Reads the summary of every log, up to `jobs` logs at once (logs are
// started in list order). `done` gets each log's index and summary as it
// is read, one call at a time, from whichever thread read it. Once
// `token` is stopped no log is started and those being read end early,
// unreported; while it is held, the reading waits between two blocks of a
// log. The token (may be null) counts the bytes of every log as they are
// read.
void readSummaries(std::span<const BookLog> logs, unsigned jobs, ReadToken* token,
                   const std::function<void(std::size_t index, RideSummary&& summary)>& done);

// The logs read up to `jobs` at once as readSummaries reads them, each by
// `readOne`: it reads log `index` under `reading` and returns how the log
// ended; a log that was not stopped is finished (reading.finish(): it
// counts whole) before it hands on what it found (one call at a time is
// the caller's business). What a reading thread throws is thrown here once
// every thread has ended.
using ReadOne = std::function<LogOutcome(std::size_t index, LogRead& reading)>;
void readEachLog(std::span<const BookLog> logs, unsigned jobs, ReadToken* token, const ReadOne& readOne);

// "ok", "damaged" or "unreadable" (and "stopped" for a reading cut short).
std::string_view resultText(LogOutcome end);

// Cells as one CSV line of a table made of figures: texts quoted as the
// conversion quotes them, CR LF at the end.
void appendCsvLine(std::string& out, std::span<const std::string> cells);

// The table's header line and one log's line, CSV text ending in CR LF.
std::string bookHeaderLine();
std::string bookLine(const BookLog& log, const RideSummary& summary);

// `line` (a table's CSV line) with a first cell `stick`, quoted as every
// text cell is: the Stick column of a table of several sticks.
std::string withStickCell(std::string_view stick, std::string_view line);

}  // namespace strovik::ride
