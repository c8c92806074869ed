// The digests against the published test vectors, in one piece and in
// many, and a file's against its bytes'.

#include "core/report/sha256.hpp"

#include "core/report/hashing_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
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

TEST(HashingSource, DigestsEveryByteHoweverItWasRead) {
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 13 + i / 7);
    // A reader that takes some bytes one by one, some in blocks, and stops
    // early (as at damage): the rest is read by finish.
    for (const std::size_t readFirst : {std::size_t{0}, std::size_t{5}, std::size_t{70000}, bytes.size()}) {
        SCOPED_TRACE(readFirst);
        std::stringbuf inner(bytes);
        HashingSource source(inner);
        std::string seen;
        char block[1000];
        while (seen.size() < readFirst) {
            if (seen.size() % 3 == 0) {
                seen += static_cast<char>(source.sbumpc());
            } else {
                const std::streamsize got = source.sgetn(
                    block, static_cast<std::streamsize>(std::min(sizeof block, readFirst - seen.size())));
                seen.append(block, static_cast<std::size_t>(got));
            }
        }
        EXPECT_EQ(seen, bytes.substr(0, readFirst));
        const std::optional<FileDigest> digest = source.finish();
        ASSERT_TRUE(digest);
        EXPECT_EQ(digest->size, bytes.size());
        EXPECT_EQ(hexOf(digest->digest), hexOf(sha256Of(bytes)));
    }
}

}  // namespace
}  // namespace strovik::report
