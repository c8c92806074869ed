#include "core/output/block_turns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/output/output_buffer.hpp"

namespace strovik {
namespace {

// Blocks go out in order whichever writer is ready first.
TEST(BlockTurns, WritesBlocksInOrderWhoeverComesFirst) {
    StringSink sink;
    BlockTurns turns(sink, 2);
    {
        std::jthread second([&] {
            EXPECT_TRUE(turns.write(1, "b1 "));
            turns.close(1);
            EXPECT_TRUE(turns.write(3, "b3"));
            turns.close(3);
            turns.finish(1);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the second writer waits meanwhile
        EXPECT_TRUE(turns.isTurnOf(0));
        EXPECT_TRUE(turns.write(0, "b0 "));
        turns.close(0);
        EXPECT_TRUE(turns.write(2, "b2 "));
        turns.close(2);
        turns.finish(0);
    }
    EXPECT_EQ(sink.data, "b0 b1 b2 b3");
    EXPECT_FALSE(turns.failed());
    EXPECT_FALSE(turns.inconsistent());
}

// A writer that finishes without a block it owns (it read a shorter log)
// must not leave the next one waiting for ever.
TEST(BlockTurns, AWriterThatStopsShortMakesTheFileInconsistent) {
    StringSink sink;
    BlockTurns turns(sink, 2);
    std::jthread second([&] { turns.finish(1); });
    EXPECT_TRUE(turns.write(0, "b0"));
    turns.close(0);
    EXPECT_FALSE(turns.write(2, "b2"));
    EXPECT_TRUE(turns.inconsistent());
    EXPECT_EQ(sink.data, "b0");
}

class FailingSink final : public ByteSink {
public:
    bool write(std::string_view) override { return false; }
};

// A failed write ends every writer's turn waiting; nothing more is written.
TEST(BlockTurns, AFailedWriteReleasesTheOtherWriters) {
    FailingSink sink;
    BlockTurns turns(sink, 2);
    std::jthread second([&] { EXPECT_FALSE(turns.write(1, "b1")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(turns.write(0, "b0"));
    second.join();
    EXPECT_TRUE(turns.failed());
}

}  // namespace
}  // namespace strovik
