#pragma once
// Logs and row states for the benchmarks, generated in memory.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/log/log_state.hpp"
#include "core/output/output_buffer.hpp"

namespace strovik::bench {

// A ride of the model with 'M' records of modules 1 to `monitors`.
std::string generatedLog(int model, int monitors, double seconds);

// Counts what it is given and keeps nothing, so a benchmark measures the
// formatting and not the disk.
class DiscardSink final : public ByteSink {
public:
    bool write(std::string_view bytes) override {
        bytes_ += bytes.size();
        return true;
    }
    std::uint64_t bytes() const { return bytes_; }

private:
    std::uint64_t bytes_ = 0;
};

// The reader's state at the last row of the log: a realistic snapshot.
LogState lastRowState(const std::string& log, int model);

// Module-monitor columns the header of a single log of the model carries
// (what the folder scan reports for it), with or without 'M' records.
std::uint8_t headerColumns(int model);

}  // namespace strovik::bench
