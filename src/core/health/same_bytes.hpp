#pragma once
// A log copied under another name on the same stick (a rider's backup, a
// second copy from a reader) would count its charge or ride twice. Logs of
// one size and one start are compared byte for byte.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/health/log_health.hpp"
#include "core/health/stick_health.hpp"
#include "core/ride/ride_book.hpp"

namespace strovik::health {

// For each log, the first earlier log with the same bytes, if any. A log
// that cannot be read again is taken as a log of its own.
std::vector<std::optional<std::size_t>> sameBytes(std::span<const ride::BookLog> logs,
                                                  std::span<const LogHealth> health);

// Each log's figures under its name, a copy naming the earlier log whose
// bytes it has: what the stick's verdict is drawn from.
std::vector<NamedHealth> namedHealth(std::span<const ride::BookLog> logs, std::span<const LogHealth> health);

}  // namespace strovik::health
