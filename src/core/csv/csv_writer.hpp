#pragma once
// The header line and the row frame of a CSV file.

#include <cstdint>
#include <string_view>

#include "core/csv/csv_file.hpp"
#include "core/log/log_session.hpp"

namespace strovik {

// Writes the complete title line for the model, with `moduleColumns`
// module-monitor titles per attribute, and resets the energy totals.
void writeCompleteRowHeader(CsvFile& csvFile, int logSelectedBike, std::uint8_t moduleColumns);

// What the header line sets up for the rows, without its text: for the
// writers of a shared file other than the one that writes the header.
void beginRows(CsvFile& csvFile, std::uint8_t moduleColumns);

// A row that another writer of a shared file formats: counted, and its
// battery power added to the totals as if it were written. `battery` is
// the battery record the row shows.
void passOverRow(CsvFile& csvFile, const BmsInfo& battery);

// Writes one row and its line end: the VIN, the time stamp, then the column
// groups in row order, under the row's model. A group's text is kept while
// what it depends on stays the same (see row_cache.hpp).
void writeCompleteRow(CsvFile& csvFile, const RowSnapshot& row);

// The rows of one log into a CSV file whose header (or beginRows) came
// before, every row formatted. (A file shared among writers takes its rows
// through output/buffered_csv.hpp.)
class CsvRowWriter final : public RowConsumer {
public:
    explicit CsvRowWriter(CsvFile& csvFile) : csv_(csvFile) {}

    void row(const RowSnapshot& row) override { writeCompleteRow(csv_, row); }
    void rowPassed(std::uint64_t /*index*/, const LogState& current) override { passOverRow(csv_, current.logBmsInfo); }

private:
    CsvFile& csv_;
};

}  // namespace strovik
