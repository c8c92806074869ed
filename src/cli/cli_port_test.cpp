// The terminal's progress line: what it shows, and that it gets out of the
// way of the lines printed between its updates.

#include "cli/cli_port.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace strovik::cli {
namespace {

// The line as a terminal shows it last: what follows the final carriage
// return of the stream.
std::string lastLine(const std::string& written) {
    const std::size_t cr = written.rfind('\r');
    return cr == std::string::npos ? written : written.substr(cr + 1);
}

TEST(CliPortTest, ProgressLineCountsFilesThenBytesOfTheWholeRun) {
    std::ostringstream err;
    CliPort port(err, true);

    EXPECT_TRUE(port.conversionProgress(1, 4, "00000002.DRV"));
    EXPECT_EQ(lastLine(err.str()), "[#######.......................] 2/4 00000002.DRV");

    // Bytes of the run, not of the file: the bar fills by the run's share.
    EXPECT_TRUE(port.readProgress({.fileRead = 100, .fileSize = 400, .runRead = 500, .runSize = 1000}));
    EXPECT_EQ(lastLine(err.str()), "[###############...............] 50 % 2/4 00000002.DRV");
    // The same figure again draws nothing more.
    const std::size_t drawn = err.str().size();
    EXPECT_TRUE(port.readProgress({.fileRead = 101, .fileSize = 400, .runRead = 501, .runSize = 1000}));
    EXPECT_EQ(err.str().size(), drawn);

    // The next file keeps the bar at the bytes read.
    EXPECT_TRUE(port.conversionProgress(2, 4, "00000003.CHG"));
    EXPECT_EQ(lastLine(err.str()), "[###############...............] 50 % 3/4 00000003.CHG");
    // Reports beyond the run's size show a full bar, never more.
    EXPECT_TRUE(port.readProgress({.fileRead = 900, .fileSize = 400, .runRead = 1500, .runSize = 1000}));
    EXPECT_EQ(lastLine(err.str()), "[##############################] 100 % 3/4 00000003.CHG");

    // A message blanks the line first and leaves it blank after it.
    port.appendMessage("File 00000003.CHG is damaged.\n", MessageKind::Problem);
    EXPECT_EQ(lastLine(err.str()), "File 00000003.CHG is damaged.\n");
    EXPECT_TRUE(port.conversionProgress(4, 4, {}));
    EXPECT_EQ(lastLine(err.str()), "File 00000003.CHG is damaged.\n");
}

TEST(CliPortTest, NoProgressLineWhenNotATerminal) {
    std::ostringstream err;
    CliPort port(err, false);
    EXPECT_TRUE(port.conversionProgress(0, 1, "00000001.DRV"));
    EXPECT_TRUE(port.readProgress({.fileRead = 5, .fileSize = 10, .runRead = 5, .runSize = 10}));
    EXPECT_TRUE(port.conversionProgress(1, 1, {}));
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace strovik::cli
