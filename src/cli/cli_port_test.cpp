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
    ReadToken token;
    port.watch(token);
    token.setSize(1000);

    port.conversionProgress(1, 4, "00000002.DRV");
    EXPECT_EQ(lastLine(err.str()), "[#######.......................] 2/4 00000002.DRV");

    // Bytes of the run, not of the file: the bar fills by the run's share.
    token.counted(500, 100, 400, "00000002.DRV");
    EXPECT_EQ(lastLine(err.str()), "[###############...............] 50 % 2/4 00000002.DRV");
    // The same figure again draws nothing more.
    const std::size_t drawn = err.str().size();
    token.counted(1, 101, 400, "00000002.DRV");
    EXPECT_EQ(err.str().size(), drawn);

    // The next file keeps the bar at the bytes read.
    port.conversionProgress(2, 4, "00000003.CHG");
    EXPECT_EQ(lastLine(err.str()), "[###############...............] 50 % 3/4 00000003.CHG");
    // Reports beyond the run's size show a full bar, never more.
    token.counted(999, 900, 400, "00000003.CHG");
    EXPECT_EQ(lastLine(err.str()), "[##############################] 100 % 3/4 00000003.CHG");

    // A message blanks the line first and leaves it blank after it.
    port.appendMessage("File 00000003.CHG is damaged.\n", MessageKind::Problem);
    EXPECT_EQ(lastLine(err.str()), "File 00000003.CHG is damaged.\n");
    port.conversionProgress(4, 4, {});
    EXPECT_EQ(lastLine(err.str()), "File 00000003.CHG is damaged.\n");
}

TEST(CliPortTest, NoProgressLineWhenNotATerminal) {
    std::ostringstream err;
    CliPort port(err, false);
    ReadToken token;
    port.watch(token);
    token.setSize(10);
    port.conversionProgress(0, 1, "00000001.DRV");
    token.counted(5, 5, 10, "00000001.DRV");
    port.conversionProgress(1, 1, {});
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace strovik::cli
