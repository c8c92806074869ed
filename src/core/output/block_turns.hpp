#pragma once
// One CSV file written by several row writers at once. The rows of a log
// are cut into blocks of equal row counts; writer w of n formats only blocks
// w, w + n, w + 2n, ... (each writer reads the whole log, so that every one
// knows the state each of its rows shows), and the blocks go into the file
// in order: a writer whose block is done waits for its turn. Each writer
// formats and writes its own blocks on its own core; no row text passes
// from one core to another. It pays in scripts/bench.sh: `convert` against
// `convert --jobs 1` on one large log (docs/performance.md).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

namespace strovik {

class ByteSink;

class BlockTurns {
public:
    // A block of 256 rows is 200 to 800 KB of text: large enough that the
    // turns cost nothing, small enough to stay in the processor's cache.
    static constexpr std::uint64_t kDefaultRowsPerBlock = 256;

    BlockTurns(ByteSink& sink, std::uint32_t writers, std::uint64_t rowsPerBlock = kDefaultRowsPerBlock);

    std::uint32_t writers() const { return writers_; }
    std::uint64_t blockOf(std::uint64_t row) const { return row / rowsPerBlock_; }
    std::uint32_t ownerOf(std::uint64_t block) const { return static_cast<std::uint32_t>(block % writers_); }

    // True when every block before `block` is in the file, so that its
    // writer may write now.
    bool isTurnOf(std::uint64_t block);
    // Waits for the turn of `block`, then writes `bytes` as (part of) it.
    // False once any write failed, or when the turn can never come (a
    // writer that owns an earlier block stopped short of it).
    bool write(std::uint64_t block, std::string_view bytes);
    // `block` is complete: the next one may go.
    void close(std::uint64_t block);
    // Writer `writer` has closed its last block.
    void finish(std::uint32_t writer);

    // A write failed.
    bool failed();
    // The writers did not see the same rows (the log changed while they
    // read it): some block was never written.
    bool inconsistent();

private:
    ByteSink& sink_;
    const std::uint32_t writers_;
    const std::uint64_t rowsPerBlock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t next_ = 0;  // the block whose turn it is
    std::vector<bool> finished_;
    bool failed_ = false;
    bool inconsistent_ = false;
};

}  // namespace strovik
