#include "core/output/block_turns.hpp"

#include "core/output/output_buffer.hpp"

namespace strovik {

BlockTurns::BlockTurns(ByteSink& sink, std::uint32_t writers, std::uint64_t rowsPerBlock)
    : sink_(sink),
      writers_(writers == 0 ? 1 : writers),
      rowsPerBlock_(rowsPerBlock == 0 ? 1 : rowsPerBlock),
      finished_(writers_, false) {}

bool BlockTurns::isTurnOf(std::uint64_t block) {
    std::lock_guard lock(mutex_);
    return next_ == block;
}

bool BlockTurns::write(std::uint64_t block, std::string_view bytes) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return next_ == block || failed_ || inconsistent_ || finished_[ownerOf(next_)]; });
        if (failed_ || inconsistent_) return false;
        if (next_ != block) {
            // The owner of an earlier block has finished without it.
            inconsistent_ = true;
            changed_.notify_all();
            return false;
        }
    }
    // Only this block's writer moves the turn on, so the sink is its own
    // until it closes the block.
    if (sink_.write(bytes)) return true;
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
    }
    changed_.notify_all();
    return false;
}

void BlockTurns::close(std::uint64_t block) {
    {
        std::lock_guard lock(mutex_);
        if (next_ == block) ++next_;
    }
    changed_.notify_all();
}

void BlockTurns::finish(std::uint32_t writer) {
    {
        std::lock_guard lock(mutex_);
        finished_[writer] = true;
    }
    changed_.notify_all();
}

bool BlockTurns::failed() {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool BlockTurns::inconsistent() {
    std::lock_guard lock(mutex_);
    return inconsistent_;
}

}  // namespace strovik
