#pragma once
// The header line and the row frame of a CSV file.

#include <cstdint>
#include <string_view>

#include "core/csv/csv_file.hpp"
#include "core/log/log_state.hpp"

namespace strovik {

// Writes the complete title line for the model, with `moduleColumns`
// module-monitor titles per attribute, and resets the energy totals.
void writeCompleteRowHeader(CsvFile& csvFile, int logSelectedBike, std::uint8_t moduleColumns);

// What the header line sets up for the rows, without its text: for the
// writers of a shared file other than the one that writes the header.
void beginRows(CsvFile& csvFile, std::uint8_t moduleColumns);

// A row that another writer of a shared file formats (see
// CsvFile::formatsRow): counted, and its battery power added to the totals
// as if it were written. `battery` is the battery record the row shows.
void passOverRow(CsvFile& csvFile, const BmsInfo& battery);

// Writes one row from the snapshot in state.logEntry, under the model the
// state holds now.
void writeCompleteRow(CsvFile& csvFile, const LogState& state, bool terminateRow, std::string_view vinText,
                      float tripStartOdometer);

}  // namespace strovik
