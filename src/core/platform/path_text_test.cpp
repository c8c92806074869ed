#include "core/platform/path_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_folder.hpp"

namespace strovik {
namespace {

// Texts of one and more bytes a character, as folder names on a USB stick
// or a user's desktop hold them.
const char* const kNames[] = {"plain.csv", "Łogi z USB", "журнал", "出力 ÄÖü", "VINÜBER BATCH.csv"};

TEST(PathText, NamesBeyondAsciiComeBackWholeFromTheFileSystem) {
    testing::TempFolder root;
    for (const char* name : kNames) {
        const std::filesystem::path path = root / pathFromText(name);
        EXPECT_EQ(pathText(path.filename()), name);
        std::ofstream(path) << "x";
        ASSERT_TRUE(std::filesystem::exists(path)) << name;
    }
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(root.path()))
        listed.push_back(pathText(entry.path().filename()));
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected(std::begin(kNames), std::end(kNames));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace strovik
