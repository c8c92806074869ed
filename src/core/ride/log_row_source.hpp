#pragma once
// Reads one log and hands its rows to ride consumers: the log session's
// rows, each value taken from the records through the column model when a
// consumer asks for it, and nothing more.

#include <cstdint>
#include <filesystem>
#include <span>
#include <streambuf>

#include "core/log/read_token.hpp"
#include "core/ride/ride_rows.hpp"

namespace strovik::ride {

struct LogToRead {
    std::filesystem::path path;
    int model = 0;                   // the vehicle model the log is read with
    std::uint8_t moduleColumns = 0;  // module-monitor columns of its CSV
};

// Reads the log to its end (or its damage) and feeds every consumer; each
// gets begin, its rows and end, in that order. Returns how the log ended.
// The log is opened as the conversion opens it: only a plain file is read.
// `reading` (may be null) counts the bytes after every block and is asked
// there whether to go on: a held reading waits, a stopped one ends early
// (LogOutcome::Stopped).
LogOutcome readRideRows(const LogToRead& log, std::span<RideConsumer* const> consumers, LogRead* reading = nullptr);

// The same over a log already open as `source` (log.path is not used).
// A read error of the source (it throws) is damage: the rows
// end where it struck.
LogOutcome readRideRows(const LogToRead& log, std::streambuf& source, std::span<RideConsumer* const> consumers,
                        LogRead* reading = nullptr);

}  // namespace strovik::ride
