/*
 * Builds one HTML page for several sticks: a ranked table, then the full report of each. The table
 * walks a sorted list of indices while the sections walk the sticks as given, and the anchors tie
 * the two together. Warnings are made as plain text and escaped when the table is written. A
 * stick's report pointer is followed without a check, so it must be set.
 */
#include "core/report/fleet_page.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/format/fixed_text.hpp"
#include "core/report/html_text.hpp"
#include "core/report/report_page.hpp"

namespace strovik::report {

namespace {

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The lowest state of health first: the bikes that need a look head the
// table. Those without one come last, by name.
std::vector<std::size_t> ranking(std::span<const FleetStick> sticks) {
    // Indices are sorted, not sticks, so a row still knows its stick's place in the input. With
    // 91.2, none and 78.5 the order becomes 2, 0, 1.
    std::vector<std::size_t> order(sticks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& sa = sticks[a].report->stick.capacityNowPercent;
        const auto& sb = sticks[b].report->stick.capacityNowPercent;
        // A missing value must be settled before the values are compared; two equal or two missing
        // ones fall through to the name.
        if (sa.has_value() != sb.has_value()) return sa.has_value();
        if (sa && *sa != *sb) return *sa < *sb;
        return sticks[a].name < sticks[b].name;
    });
    return order;
}

// The first VIN stands for the bike and the rest are counted: three VINs give the first "and 2
// more".
std::string bikeHtml(const StickReport& r) {
    if (r.bike.vins.empty()) return "no VIN";
    std::string html = logTextHtml(r.bike.vins.front());
    if (r.bike.vins.size() > 1) html += " and " + std::to_string(r.bike.vins.size() - 1) + " more";
    return html;
}

// The first projection alone is shown. The table heads this column "80 % about", so the 80 %
// projection has to come first in the list.
std::string projectedHtml(const health::StickHealth& s) {
    if (s.projections.empty()) return "-";
    const health::Projection& p = s.projections.front();
    if (!p.at) return "not within " + fixedText(health::kFarthestProjectionYears, 0) + " years";
    return std::string(p.passed ? "passed " : "") + health::logDate(*p.at);
}

}  // namespace

// The phrases are plain text, not HTML; the caller escapes them.
std::vector<std::string> fleetWarnings(const StickReport& r) {
    const health::StickHealth& s = r.stick;
    std::vector<std::string> said;
    if (!s.capacityNowPercent) {
        said.push_back("no state of health (its verdict says why)");
    } else if (*s.capacityNowPercent < health::kWarrantyLowPercent) {
        said.push_back("below " + fixedText(health::kWarrantyLowPercent, 0) + " % of its first months' capacity");
    } else if (*s.capacityNowPercent < health::kWarrantyHighPercent) {
        said.push_back("below " + fixedText(health::kWarrantyHighPercent, 0) + " % of its first months' capacity");
    }
    if (s.fadePerYear && *s.fadePerYear >= health::kUsualFadePerYear)
        said.push_back("fading " + health::fadeJudgement(*s.fadePerYear));
    if (!r.problems.empty()) said.push_back(count(r.problems.size(), "log", "logs") + " damaged or unreadable");
    // An empty entry in setApart means the log was kept; entries with a reason are counted.
    const auto apart = static_cast<std::size_t>(
        std::count_if(s.setApart.begin(), s.setApart.end(), [](const std::string& why) { return !why.empty(); }));
    if (apart > 0) said.push_back(count(apart, "log", "logs") + " set apart");
    if (r.bike.vins.size() > 1) said.push_back("the logs name more than one VIN");
    return said;
}

std::string fleetPage(std::span<const FleetStick> sticks, const std::optional<std::string>& date) {
    std::string html = pageStart("Fleet battery report");
    html += "<h1>Fleet battery report</h1>\n<p class=\"sub\">" + count(sticks.size(), "bike", "bikes") + " &middot; ";
    html += date ? "dated " + escapeHtml(*date) : std::string("undated: made from the logs alone");
    html +=
        "</p>\n<h2>Bikes by state of health, the lowest first</h2>\n<table class=\"fleet\">\n<thead><tr>"
        "<th class=\"n\">#</th><th>Bike</th><th>Stick</th><th class=\"n\">State of health</th>"
        "<th class=\"n\">Fade a year</th><th>80 % about</th><th class=\"n\">Logs</th><th>Needs a look</th>"
        "</tr></thead>\n<tbody>\n";
    const std::vector<std::size_t> order = ranking(sticks);
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const std::size_t i = order[rank];
        const StickReport& r = *sticks[i].report;
        const health::StickHealth& s = r.stick;
        std::string warnings;
        for (const std::string& w : fleetWarnings(r)) warnings += (warnings.empty() ? "" : "; ") + escapeHtml(w);
        // The first column shows the rank, but the link uses the stick's place in the input: the
        // third stick given, ranked first, gets row 1 and a link to stick-3.
        html += "<tr><td class=\"n\">" + std::to_string(rank + 1) + "</td><td class=\"d\">" + bikeHtml(r) +
                "</td><td><a href=\"#stick-" + std::to_string(i + 1) + "\">" + escapeHtml(sticks[i].name) +
                "</a></td><td class=\"n\">" +
                (s.capacityNowPercent ? fixedText(*s.capacityNowPercent, 1) + " %" : "-") + "</td><td class=\"n\">" +
                (s.fadePerYear ? fixedText(*s.fadePerYear * 100.0, 1) + " %" : "-") + "</td><td class=\"d\">" +
                projectedHtml(s) + "</td><td class=\"n\">" + std::to_string(r.logs.size()) + "</td><td" +
                (warnings.empty() ? ">" : " class=\"warn\">") + warnings + "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n";
    html +=
        "<p class=\"small\">State of health: the capacity now as a share of what each stick's first months "
        "show, not of a new pack. Each bike's report follows, in the order the sticks were given.</p>\n";
    for (std::size_t i = 0; i < sticks.size(); ++i) {
        const StickReport& r = *sticks[i].report;
        // This id must be built from the same i + 1 as the table's link.
        html += "<section class=\"bike\" id=\"stick-" + std::to_string(i + 1) + "\">\n<p class=\"sub\">Stick " +
                escapeHtml(sticks[i].name) + "</p>\n";
        // The body comes without head or page end, so it can be nested in this page's section.
        html += reportBody({r.logs, r.read, r.stick, r.bike, r.fingerprint, date});
        html += "</section>\n";
    }
    html += kPageEnd;
    return html;
}

}  // namespace strovik::report
