#pragma once
// The one reading of a stick a report needs: each log's health figures and
// the faults its rows show, read as the health book reads them, and its
// bytes' SHA-256, taken by the same worker right after.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/health/log_health.hpp"
#include "core/health/usage_history.hpp"
#include "core/report/sha256.hpp"
#include "core/ride/ride_book.hpp"

namespace strovik::report {

struct ReportLog {
    health::LogHealth health;
    health::LogUsage usage;
    std::vector<std::string> faults;  // as "Fault Description" lists them, in order of first appearance
    std::optional<FileDigest> file;   // nothing when the bytes could not be read
};

// Up to `jobs` logs at once; `done` gets each log's index and figures, one
// call at a time. The token (may be null) stops the reading and counts its
// bytes.
void readReportLogs(std::span<const ride::BookLog> logs, unsigned jobs, ReadToken* token,
                    const std::function<void(std::size_t index, ReportLog&& log)>& done);

}  // namespace strovik::report
