#include "cli/exit_code.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace strovik::cli {
namespace {

std::string fileText(const std::string& relative) {
    std::ifstream in(std::string(STROVIK_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> tableCodes() {
    std::vector<std::string> codes;
    for (const ExitCodeMeaning& code : kExitCodes) codes.emplace_back(code.codes);
    return codes;
}

// The manual page's EXIT STATUS: each code on the line after its ".TP".
std::vector<std::string> manualCodes(const std::string& page) {
    std::vector<std::string> codes;
    const std::size_t section = page.find(".SH EXIT STATUS\n");
    if (section == std::string::npos) return codes;
    std::istringstream lines(page.substr(section + 1));
    std::string line;
    std::getline(lines, line);
    bool code = false;
    while (std::getline(lines, line) && !line.starts_with(".SH")) {
        if (code) codes.push_back(line);
        code = line == ".TP";
    }
    return codes;
}

// The guide's "## Exit codes" table: the first cell of each row below the
// head.
std::vector<std::string> guideCodes(const std::string& guide) {
    std::vector<std::string> codes;
    const std::size_t section = guide.find("## Exit codes\n");
    if (section == std::string::npos) return codes;
    std::istringstream lines(guide.substr(section));
    std::string line;
    std::getline(lines, line);
    int rows = 0;
    while (std::getline(lines, line) && !line.starts_with("## ")) {
        if (!line.starts_with("|")) {
            if (rows > 0) break;
            continue;
        }
        if (++rows <= 2) continue;  // the head and its rule
        codes.push_back(line.substr(2, line.find(" |", 2) - 2));
    }
    return codes;
}

// --help prints the one table; the manual page and the user guide say the
// same codes in the same order, so that a code added or dropped in one place
// fails here until the others follow.
TEST(ExitCodes, HelpManualPageAndGuideListTheSameCodes) {
    const std::string page = fileText("packaging/linux/strovik-cli.1.in");
    const std::string guide = fileText("docs/user-guide/command-line.md");
    // A cross build's tests run where the source tree's path may not lead.
    if (page.empty() && guide.empty()) GTEST_SKIP() << "the source tree is not readable here";
    const std::vector<std::string> codes = tableCodes();
    EXPECT_EQ(manualCodes(page), codes);
    EXPECT_EQ(guideCodes(guide), codes);
    const std::string help = exitCodeHelp();
    for (const ExitCodeMeaning& code : kExitCodes)
        EXPECT_NE(help.find("\n  " + std::string(code.codes) + "  " + std::string(code.when)), std::string::npos)
            << code.codes;
}

// The constants the commands return are the table's codes.
TEST(ExitCodes, ConstantsAreInTheTable) {
    for (const int code : {kExitConverted, kExitOutputError, kExitUsage, kExitLogDamaged})
        EXPECT_EQ(kExitCodes[static_cast<std::size_t>(code)].codes, std::to_string(code));
}

}  // namespace
}  // namespace strovik::cli
