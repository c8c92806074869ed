#pragma once
// Where a workbook's bytes go: appended in order, and a few written again
// in place once known (the sizes and checksums in an entry's header, the
// column widths before a sheet's rows). A failed write is latched by the
// writer: the workbook is then never complete.

#include <cstdint>
#include <string_view>

#include "core/platform/output_file.hpp"

namespace strovik {

class WorkbookSink {
public:
    virtual ~WorkbookSink() = default;
    // Appends `bytes`; false when they could not all be stored.
    [[nodiscard]] virtual bool write(std::string_view bytes) = 0;
    // Writes `bytes` over bytes appended before, from `offset`.
    [[nodiscard]] virtual bool overwrite(std::uint64_t offset, std::string_view bytes) = 0;
};

// An output file under its temporary name, through the handle it was
// created with (it is never opened again by name).
class TempFileWorkbookSink final : public WorkbookSink {
public:
    explicit TempFileWorkbookSink(platform::OutputFile& file) : file_(file) {}
    bool write(std::string_view bytes) override { return file_.write(bytes); }
    bool overwrite(std::uint64_t offset, std::string_view bytes) override { return file_.writeAt(offset, bytes); }

private:
    platform::OutputFile& file_;
};

}  // namespace strovik
