#pragma once
// Reads one log and hands its rows to ride consumers: the log session's
// rows, each value taken from the records through the column model when a
// consumer asks for it, and nothing more.

#include <cstdint>
#include <filesystem>
#include <functional>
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

struct ReadControl {
    // Stopped from another thread, the reading ends early (LogOutcome::Stopped).
    const ReadToken* token = nullptr;
    // Bytes read so far and the log's size, now and then.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

// Reads the log to its end (or its damage) and feeds every consumer; each
// gets begin, its rows and end, in that order. Returns how the log ended.
// The log is opened as the conversion opens it: only a plain file is read.
LogOutcome readRideRows(const LogToRead& log, std::span<RideConsumer* const> consumers,
                        const ReadControl& control = {});

// The same over a log already open as `source` (log.path is not used), of
// `size` bytes. A read error of the source (it throws) is damage: the rows
// end where it struck.
LogOutcome readRideRows(const LogToRead& log, std::streambuf& source, std::uint64_t size,
                        std::span<RideConsumer* const> consumers, const ReadControl& control = {});

}  // namespace strovik::ride
