#pragma once
// One output CSV file as the writers see it: its buffered stream, the shape
// its header line gave it, the energy totals its rows accumulate, and the
// group texts its rows keep.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/csv/energy_totals.hpp"
#include "core/csv/output_buffer.hpp"
#include "core/csv/row_cache.hpp"
#include "core/csv/semicolon_cells.hpp"

namespace strovik {

struct CsvFile {
    explicit CsvFile(ByteSink& sink, std::size_t bufferCapacity = OutputBuffer::kDefaultCapacity)
        : out(sink, bufferCapacity) {}

    OutputBuffer out;
    EnergyTotals totals;
    // Module-monitor titles per attribute in the header; every row writes
    // exactly this many values per attribute so that columns line up.
    std::uint8_t moduleColumns = 0;
    // Set when a row met a module monitor beyond moduleColumns (its values
    // have no column); the conversion reports it and clears it per file.
    bool modulesBeyondColumns = false;

    // Rows met since the header: in a file shared among several writers
    // (OutputBuffer::shareFile) it tells which writer formats a row.
    std::uint64_t rowsSeen = 0;

    // False for a row that another writer of a shared file formats.
    bool formatsRow(std::uint64_t row) const {
        const BlockTurns* turns = out.sharedTurns();
        return turns == nullptr || turns->ownerOf(turns->blockOf(row)) == out.writer();
    }

    // The group texts kept between rows: 4 to 12 times fewer ns a row than
    // formatting every group for every row (BM_RowCachedChanging and
    // BM_RowCachedSteady against BM_RowPlain, docs/performance.md).
    RowCache rowCache;

    // The CSV, or the CSV for decimal-comma spreadsheets (csv-eu).
    CsvDialect dialect = CsvDialect::Comma;
    // For csv-eu: the kinds of the cells of the last row's model.
    SemicolonLayout semicolons;
};

}  // namespace strovik
