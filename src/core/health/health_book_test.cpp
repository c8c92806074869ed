// One reading of each log for the ride book and the health together (as
// the window reads a stick) gives, line for line, what the two readings of
// their own give, whatever the jobs; a damaged log included.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/catalogue/app_state.hpp"
#include "core/app/folder_scan.hpp"
#include "core/health/health_book.hpp"
#include "stick.hpp"
#include "testing/fake_ui_port.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::health {
namespace {

TEST(SharedReading, GivesTheBookAndTheHealthOfTheirOwnReadings) {
    testing::TempFolder folder;
    loggen::StickOptions o;
    o.dir = folder.path();
    o.model = 2;
    o.months = 2;
    o.chargesPerMonth = 2;
    o.seed = 21;
    o.damagedCharge = 1;
    ASSERT_EQ(loggen::writeStick(o), "");
    AppState state;
    testing::FakeUiPort port;
    ASSERT_EQ(scanLogFolder(state, folder.path(), port), ScanOutcome::Scanned);
    const std::vector<ride::BookLog> logs = ride::planBook(state);
    ASSERT_GT(logs.size(), 4u);

    std::vector<std::string> book(logs.size());
    std::vector<std::string> health(logs.size());
    ride::readSummaries(logs, 1, nullptr,
                        [&](std::size_t i, ride::RideSummary&& s) { book[i] = ride::bookLine(logs[i], s); });
    readHealth(logs, 1, nullptr, [&](std::size_t i, LogHealth&& h) { health[i] = healthLine(logs[i], h, {}, false); });
    ASSERT_NE(std::find_if(health.begin(), health.end(),
                           [](const std::string& line) { return line.find(",damaged,,") != std::string::npos; }),
              health.end());

    for (const unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> sharedBook(logs.size());
        std::vector<std::string> sharedHealth(logs.size());
        std::size_t calls = 0;
        readSummariesAndHealth(logs, jobs, nullptr, [&](std::size_t i, ride::RideSummary&& s, LogHealth&& h) {
            ++calls;
            sharedBook[i] = ride::bookLine(logs[i], s);
            sharedHealth[i] = healthLine(logs[i], h, {}, false);
        });
        EXPECT_EQ(calls, logs.size());
        EXPECT_EQ(sharedBook, book);
        EXPECT_EQ(sharedHealth, health);
    }
}

}  // namespace
}  // namespace strovik::health
