// The page from figures made by hand: what a log's texts hold cannot
// change its markup, and the verdict's flags follow the capacity left.

#include "core/report/report_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace strovik::report {
namespace {

// The page's tags in order, with their attributes: its markup without the
// text between.
std::vector<std::string> tagsOf(const std::string& html) {
    std::vector<std::string> tags;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1))
        tags.push_back(html.substr(at, html.find('>', at) - at + 1));
    return tags;
}

struct Stick {
    std::vector<ride::BookLog> logs;
    std::vector<ReportLog> read;
    BikeFacts bike;
    Fingerprint print;
    health::StickHealth stick;

    // Six charges a month apart; capacity from 40 Ah down by `lossPerCharge`.
    Stick(const std::string& vin, const std::string& fault, double lossPerCharge) {
        std::vector<health::NamedHealth> named;
        std::vector<LogPrint> prints;
        for (int i = 0; i < 6; ++i) {
            ride::BookLog log;
            log.fileName = "0000000" + std::to_string(i + 1) + ".CHG";
            log.vin = vin;
            ReportLog r;
            r.health.kind = health::HealthKind::Charge;
            r.health.start = "2024-0" + std::to_string(i + 1) + "-01 10:00:00";
            r.health.startSeconds = 757382400 + i * 2629800;  // 2024-01-01 on the log's clock
            r.health.capacityAh = 40.0 - lossPerCharge * i;
            r.health.odometerMiles = 1000.0 + 100.0 * i;
            r.health.endImbalanceMv = 20.0;
            r.health.weakest = health::WeakestModule{2, 1.5};
            if (!fault.empty()) r.faults = {fault};
            named.push_back({log.fileName, r.health, {}});
            prints.push_back({log.fileName, FileDigest{sha256Of(log.fileName), 100}});
            logs.push_back(log);
            read.push_back(r);
        }
        bike.vins = {vin};
        bike.models = {0};
        bike.lastFirmware = {vin};
        print = fingerprintOf(prints, "1.0");
        stick = health::stickHealth(named);
    }

    // The date as a plain pointer: GCC's sanitizer build takes a defaulted
    // optional text argument for one read before it is set.
    std::string page(const char* date = nullptr) const {
        std::optional<std::string> dated;
        if (date != nullptr) dated = date;
        return reportPage({logs, read, stick, bike, print, dated});
    }
};

TEST(ReportPage, HostileTextsCannotChangeTheMarkup) {
    const std::string hostile[] = {
        "</td></tr></table><script>alert(1)</script>",
        "\"><img src=x onerror=alert(1)>",
        "<!--",
        "]]><svg onload=alert(1)>",
        std::string("\x00\x01<\x9c\xff", 5),
    };
    const Stick plain("1ABCD23456E789012", "SERVICE REQ'D B7 : Battery Fault: Module Lost", 0.5);
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text);
        const Stick evil(text, text, 0.5);
        const std::string page = evil.page();
        EXPECT_EQ(tagsOf(page), tagsOf(plain.page()));
        EXPECT_EQ(page.find("<script"), std::string::npos);
        EXPECT_EQ(page.find("<img"), std::string::npos);
    }
}

TEST(ReportPage, SaysWhereTheCapacityStands) {
    struct Case {
        double lossPerCharge;  // Ah a month, from 40 Ah
        std::vector<std::string> said;
        std::vector<std::string> notSaid;
    };
    const Case cases[] = {
        {0.05, {"State of health: <span class=\"soh\">99.", "within what such packs usually lose"}, {"Below 8"}},
        {2.0, {"Below 80 %", "worth a dealer"}, {"Below 70 %"}},
        {2.5, {"Below 70 % of the first months", "not a new pack"}, {"Below 80 %"}},
        // 15 % a year: 80 % some 16 months after the first charge.
        {0.5,
         {"On this trend the capacity reaches 80 % about 2025-0", "95 % range is Sen"},
         {"passed about", "not enough data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lossPerCharge);
        const std::string page = Stick("1ABCD23456E789012", "", c.lossPerCharge).page();
        for (const std::string& s : c.said) EXPECT_NE(page.find(s), std::string::npos) << s;
        for (const std::string& s : c.notSaid) EXPECT_EQ(page.find(s), std::string::npos) << s;
    }
}

TEST(ReportPage, HoldsADateOnlyWhenGiven) {
    const Stick stick("1ABCD23456E789012", "", 0.5);
    EXPECT_EQ(stick.page(), stick.page());
    EXPECT_EQ(stick.page().find("dated "), std::string::npos);
    EXPECT_NE(stick.page("2026-12-18").find("dated 2026-12-18"), std::string::npos);
}

}  // namespace
}  // namespace strovik::report
