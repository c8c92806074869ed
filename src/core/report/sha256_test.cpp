// The digests against the published test vectors, in one piece and in
// many, and a file's against its bytes'.

#include "core/report/sha256.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/temp_folder.hpp"

namespace strovik::report {
namespace {

TEST(Sha256, GivesThePublishedDigests) {
    EXPECT_EQ(hexOf(sha256Of("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexOf(sha256Of("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string million(1000000, 'a');
    EXPECT_EQ(hexOf(sha256Of(million)), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    Sha256 pieces;
    for (std::size_t at = 0; at < million.size(); at += 999) pieces.add(std::string_view(million).substr(at, 999));
    EXPECT_EQ(hexOf(pieces.finish()), hexOf(sha256Of(million)));
}

TEST(Sha256, OfAFileIsOfItsBytes) {
    testing::TempFolder folder;
    const auto path = folder.path() / "00000001.DRV";
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
    std::ofstream(path, std::ios::binary) << bytes;
    const std::optional<FileDigest> file = sha256OfFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size, bytes.size());
    EXPECT_EQ(hexOf(file->digest), hexOf(sha256Of(bytes)));
    EXPECT_FALSE(sha256OfFile(folder.path() / "missing.LOG"));
    EXPECT_FALSE(sha256OfFile(folder.path()));  // a folder is no plain file
}

}  // namespace
}  // namespace strovik::report
