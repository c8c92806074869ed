#pragma once
// Where a conversion's rows go: a CSV, a csv-eu file or an .xlsx workbook,
// behind one interface. The format is chosen once per run (see
// rowSinkFormat); the run, the batch and the front ends know nothing more
// of it.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/log/log_session.hpp"
#include "core/output/block_turns.hpp"
#include "core/output/output_buffer.hpp"
#include "core/platform/output_file.hpp"
#include "core/sheet/output_format.hpp"

namespace strovik {

// What one log gave an output.
struct LogRows {
    std::uint64_t rows = 0;
    // Module monitors beyond the header's columns were met and left out.
    bool modulesBeyondColumns = false;
};

class RowSink {
public:
    virtual ~RowSink() = default;

    // The title line for the model with `moduleColumns` module-monitor
    // columns per attribute, written once, before any row; the energy
    // totals start from it. (A writer of a shared file other than the
    // first sets up the same rows without writing the titles.)
    virtual void header(int model, std::uint8_t moduleColumns) = 0;
    // The rows of the next log go to what this returns, until endLog.
    virtual RowConsumer& beginLog() = 0;
    virtual LogRows endLog() = 0;
    // Hands on what is held so far; false once a write failed.
    [[nodiscard]] virtual bool flush() = 0;
    // Everything written and the file closed; false when it is not
    // complete. Not called for an output given up.
    [[nodiscard]] virtual bool finish() = 0;
    // Sheets the rows took (an .xlsx sheet holds a limited count of rows).
    virtual std::size_t sheets() const { return 1; }
};

// One output format, as the run uses it.
class RowSinkFormat {
public:
    virtual ~RowSinkFormat() = default;
    // The rows into `file`, from its start.
    virtual std::unique_ptr<RowSink> open(platform::OutputFile& file) const = 0;
    // Whether several writers can share one file, each writing every n-th
    // block of rows (see BlockTurns).
    virtual bool canShare() const = 0;
    // As writer `writer` of a file shared through `turns`, whose bytes go
    // to `file`; only where canShare().
    virtual std::unique_ptr<RowSink> openShare(ByteSink& file, BlockTurns& turns, std::uint32_t writer) const = 0;
};

const RowSinkFormat& rowSinkFormat(OutputFormat format);

}  // namespace strovik
