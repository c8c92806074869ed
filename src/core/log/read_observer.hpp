#pragma once
// Told how far a log has been read, every buffer of it, and asked each time
// whether to go on. The reader knows nothing of who listens (a run showing
// progress, a cancel button); it only stops when told to.

#include <cstdint>

namespace strovik {

class ReadObserver {
public:
    virtual ~ReadObserver() = default;
    // `consumed`: bytes of the log read so far. False: read no further; the
    // log then ends where it stands, and whoever said so knows why.
    virtual bool bytesRead(std::uint64_t consumed) = 0;
};

}  // namespace strovik
