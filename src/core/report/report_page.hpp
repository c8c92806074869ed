#pragma once
// The battery report as one self-contained HTML page: the bike, the
// period, the verdict, plots over time, a table by period, the weakest
// module, faults, how each figure is measured, and the fingerprint of the
// logs it was made from. The page holds nothing but what it is given: the
// same logs make the same bytes.

#include <optional>
#include <span>
#include <string>

#include "core/health/stick_health.hpp"
#include "core/report/bike_facts.hpp"
#include "core/report/fingerprint.hpp"
#include "core/report/report_read.hpp"
#include "core/ride/ride_book.hpp"

namespace strovik::report {

struct ReportInput {
    std::span<const ride::BookLog> logs;  // in the order the page shows them
    std::span<const ReportLog> read;      // one per log
    const health::StickHealth& stick;
    const BikeFacts& bike;
    const Fingerprint& fingerprint;
    std::optional<std::string> date;  // "YYYY-MM-DD" the report is dated, only when asked for
};

std::string reportPage(const ReportInput& input);

// The same without the document around it, for a page of several sticks.
std::string reportBody(const ReportInput& input);
// The document up to its body's first element, with the page's style; and
// what ends it.
std::string pageStart(std::string_view title);
inline constexpr std::string_view kPageEnd = "</body>\n</html>\n";

}  // namespace strovik::report
