#pragma once
// One output CSV file as the writers see it: the text they append to, the
// shape its header line gave it, the energy totals its rows accumulate, and
// the group texts its rows keep. Where the text goes from there is the
// output's business (output/buffered_csv.hpp).

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/columns/energy_totals.hpp"
#include "core/csv/row_cache.hpp"
#include "core/csv/semicolon_cells.hpp"

namespace strovik {

struct CsvFile {
    explicit CsvFile(std::string& text) : text(text) {}

    // The file's text not yet handed on; the writers append to its end.
    std::string& text;
    EnergyTotals totals;
    // Module-monitor titles per attribute in the header; every row writes
    // exactly this many values per attribute so that columns line up.
    std::uint8_t moduleColumns = 0;
    // Set when a row met a module monitor beyond moduleColumns (its values
    // have no column); the conversion reports it and clears it per file.
    bool modulesBeyondColumns = false;

    // Rows met since the header: in a file shared among several writers
    // it tells which writer formats a row.
    std::uint64_t rowsSeen = 0;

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
