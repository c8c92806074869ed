#pragma once
// The health book: the health figures of every log of a stick, one CSV
// line each, read many logs at a time with the vehicle model the ride book
// reads each with.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/health/log_health.hpp"
#include "core/ride/ride_book.hpp"

namespace strovik::health {

// Reads the health of every log, up to `jobs` logs at once; `done` gets
// each log's index and figures as it is read, one call at a time. The
// token (may be null) stops the reading and counts its bytes.
void readHealth(std::span<const ride::BookLog> logs, unsigned jobs, ReadToken* token,
                const std::function<void(std::size_t index, LogHealth&& health)>& done);

// The ride book's summary and the health of every log from one reading of
// each (the window fills its list and its Battery page from it); as
// readSummaries otherwise.
void readSummariesAndHealth(
    std::span<const ride::BookLog> logs, unsigned jobs, ReadToken* token,
    const std::function<void(std::size_t index, ride::RideSummary&& summary, LogHealth&& health)>& done);

// The table's header line and one log's line, CSV text ending in CR LF;
// with a stick column when `stick` is set (the folder of several read).
std::string healthHeaderLine(bool withStick);
std::string healthLine(const ride::BookLog& log, const LogHealth& health, std::string_view stick, bool withStick);
// The line of a log of the stick that could not be opened at all (or is
// empty): its name, Result "unreadable", every figure empty, the kind too
// (it is read from the log).
std::string unopenedHealthLine(std::string_view fileName, std::string_view stick, bool withStick);

}  // namespace strovik::health
