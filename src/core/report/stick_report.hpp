#pragma once
// Everything the battery report says of one stick, from one reading of its
// logs: the logs in the order their own clocks give, their figures, how
// the pack ages, which bike it is, and the fingerprint of the bytes read.
// The command line and the window make their pages from it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/app_state.hpp"
#include "core/health/stick_health.hpp"
#include "core/log/read_token.hpp"
#include "core/report/bike_facts.hpp"
#include "core/report/fingerprint.hpp"
#include "core/report/report_read.hpp"
#include "core/ride/ride_book.hpp"

namespace strovik::report {

struct StickReport {
    std::vector<ride::BookLog> logs;  // in the order their clocks give (by name where they do not tell)
    std::vector<ReportLog> read;      // one per log
    health::StickHealth stick;
    BikeFacts bike;
    Fingerprint fingerprint;
    // What a person is told of logs whose figures are not whole, in list
    // order (nothing depends on the number of jobs).
    std::vector<std::string> problems;
};

// `done` logs of `count` read, the last one named; (count, count, "") once at the end.
using ReportProgress = std::function<void(std::size_t done, std::size_t count, std::string_view fileName)>;

// Reads every log the scan listed, `jobs` at once. Nothing when the token
// (may be null) stopped the reading.
std::optional<StickReport> readStickReport(const AppState& state, unsigned jobs, ReadToken* token,
                                           const ReportProgress& progress, std::string version);

// The page of one stick; `date` ("YYYY-MM-DD") only when asked for.
std::string stickReportPage(const StickReport& report, const std::optional<std::string>& date);

// "<VIN, else the folder's name> battery report <date of the last log>.html",
// with the characters a file system may refuse made blanks.
std::filesystem::path proposedReportName(const StickReport& report, const std::filesystem::path& folder);

}  // namespace strovik::report
