/*
 * Exercises temporary files in a real scratch folder: their names, exclusive creation, commits
 * over whatever holds the final name, and what remains after a failed commit. Two helpers read a
 * file's bytes and list a folder's names, so the tests judge what is on disk and not only the
 * return values. Cases that need symbolic links or pipes are passed over where those cannot be
 * made.
 */
#include "core/platform/temp_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/platform/exclusive_file.hpp"
#include "testing/odd_files.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::platform {
namespace {

using strovik::testing::TempFolder;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TempFile, ShortRecognisableNamesOfItsOwnInTheFolder) {
    TempFolder folder;
    std::set<std::string> names;
    // All 50 are held together, so no name is freed and drawn again while the set is being filled.
    std::vector<std::unique_ptr<TempFile>> files;
    for (int i = 0; i < 50; ++i) {
        files.push_back(std::make_unique<TempFile>(folder.path()));
        ASSERT_TRUE(files.back()->isOpen());
        const std::string name = files.back()->path().filename().string();
        EXPECT_EQ(files.back()->path().parent_path(), folder.path());
        EXPECT_TRUE(name.starts_with(".strovik-") && name.ends_with(".tmp")) << name;
        // 9 characters of prefix, 8 digits and 4 of suffix make 21.
        EXPECT_EQ(name.size(), 21u) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 50u);
    files.clear();  // none committed: all removed
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(TempFile, CreatesOnlyWhereNothingStands) {
    TempFolder folder;
    std::ofstream(folder / "taken") << "someone's";
    // The target is never made, so a create that followed the link would bring it into being and
    // be caught by the exists check below.
    const bool link = strovik::testing::makeSymlink(folder / "target", folder / "dangling");
    for (const char* name : {"taken", "dangling"}) {
        if (std::string(name) == "dangling" && !link) continue;
        FileHandle handle = kNoFile;
        EXPECT_EQ(createExclusive(folder / name, handle), CreateResult::NameTaken) << name;
        EXPECT_EQ(handle, kNoFile);
    }
    EXPECT_EQ(readFile(folder / "taken"), "someone's");
    EXPECT_FALSE(std::filesystem::exists(folder / "target"));  // the link was not followed
    FileHandle handle = kNoFile;
    // A missing folder must count as a failure and not as a taken name, otherwise TempFile would
    // go through all its tries in vain.
    EXPECT_EQ(createExclusive(folder / "absent" / "x", handle), CreateResult::Failed);
    EXPECT_FALSE(TempFile(folder / "absent").isOpen());
}

TEST(TempFile, CommitReplacesWhatStandsAtTheNameWithoutFollowingIt) {
    TempFolder folder;
    std::ofstream(folder / "outside") << "outside";
    std::ofstream(folder / "old.csv") << "older";
    // The chain stops at the first that cannot be made, so this is true only with all three in
    // place; otherwise just the plain file and the free name are tried.
    const bool special = strovik::testing::makeSymlink(folder / "outside", folder / "link.csv") &&
                         strovik::testing::makeSymlink(folder / "nowhere", folder / "dangling.csv") &&
                         strovik::testing::makeFifo(folder / "pipe.csv");
    for (const char* name : {"old.csv", "link.csv", "dangling.csv", "pipe.csv", "new.csv"}) {
        if (!special && std::string(name) != "old.csv" && std::string(name) != "new.csv") continue;
        TempFile file(folder.path());
        ASSERT_TRUE(file.isOpen());
        ASSERT_TRUE(file.write("row 1\r\n"));
        // The first row must be missing from the content compared below, which shows that the
        // second write did not append to it.
        ASSERT_TRUE(file.rewind());
        ASSERT_TRUE(file.write(std::string(name) + "\r\n"));
        // A commit that comes too early only refuses: it discards nothing, so the close and the
        // second commit still succeed.
        EXPECT_FALSE(file.commit(folder / name)) << "not before it is closed";
        ASSERT_TRUE(file.close());
        EXPECT_TRUE(file.commit(folder / name)) << name;
        // symlink_status looks at the name itself; status would follow a surviving link and report
        // its target's type.
        EXPECT_EQ(std::filesystem::symlink_status(folder / name).type(), std::filesystem::file_type::regular) << name;
        EXPECT_EQ(readFile(folder / name), std::string(name) + "\r\n");
    }
    EXPECT_EQ(readFile(folder / "outside"), "outside");
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
    // Skipped only at the end, once the plain cases have run and been checked.
    if (!special) GTEST_SKIP() << "no symbolic links or named pipes here";
}

TEST(TempFile, AFolderAtTheNameFailsTheCommitAndTheFileGoes) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "in the way.csv");
    {
        TempFile file(folder.path());
        ASSERT_TRUE(file.write("rows"));
        ASSERT_TRUE(file.close());
        // The rename fails and commit removes the temporary name itself, leaving the destructor
        // nothing to remove.
        EXPECT_FALSE(file.commit(folder / "in the way.csv"));
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"in the way.csv"});
    EXPECT_TRUE(std::filesystem::is_directory(folder / "in the way.csv"));
}

}  // namespace
}  // namespace strovik::platform
