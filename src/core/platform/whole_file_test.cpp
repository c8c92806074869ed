/*
 * Checks one success and two failures of the whole-file writer on real folders: a missing parent
 * folder, and a small scratch disk that fills up during the write. Both failures must name their
 * stage and carry an error, and the full disk must end up empty.
 */
#include "core/platform/whole_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testing/scratch_mount.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::platform {
namespace {

using strovik::testing::TempFolder;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WholeFile, WrittenWholeOrNotAtAllAndSaysWhy) {
    TempFolder folder;
    ASSERT_TRUE(writeWholeFile(folder / "table.csv", "a,b\r\n").written());
    EXPECT_EQ(readFile(folder / "table.csv"), "a,b\r\n");

    const WholeFileResult nowhere = writeWholeFile(folder / "missing" / "table.csv", "a,b\r\n");
    EXPECT_EQ(nowhere.stage, WholeFileResult::Stage::NotCreated);
    EXPECT_TRUE(nowhere.error);

    // A disk with room for a part of the file: nothing of it stays.
    std::filesystem::create_directory(folder / "small");
    // The picture's 256 KiB cannot fit in 64 KiB, yet the empty file can still be created, so the
    // failure expected is NotWritten and not NotCreated.
    strovik::testing::ScratchMount disk(folder / "small", 64 * 1024, false);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    const WholeFileResult full = writeWholeFile(folder / "small" / "picture.svg", std::string(256 * 1024, 'x'));
    EXPECT_EQ(full.stage, WholeFileResult::Stage::NotWritten);
    EXPECT_EQ(full.error, std::errc::no_space_on_device) << full.error.message();
    EXPECT_TRUE(std::filesystem::is_empty(folder / "small"));
}

}  // namespace
}  // namespace strovik::platform
