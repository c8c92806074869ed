#include "core/log/read_token.hpp"

#include <algorithm>

namespace strovik {

bool LogRead::goOn(std::uint64_t consumed) {
    token_.waitWhileHeld();
    if (counting_ == nullptr) {
        // A log that grew while read counts as the size it had.
        const std::uint64_t now = std::min(consumed, size_);
        const std::uint64_t delta = now > read_ ? now - read_ : 0;
        read_ += delta;
        token_.counted(delta, read_, size_, name_);
    }
    if (!token_.stopped()) return true;
    (counting_ != nullptr ? counting_ : this)->cutShort_ = true;
    return false;
}

}  // namespace strovik
