// libFuzzer entry: the log session's three questions (the rows as CSV, the
// kind, the VIN) over any bytes. The first input byte picks the question, the inherited vehicle model and the
// header's module-monitor count; the rest is the log.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/csv/csv_writer.hpp"
#include "core/log/log_session.hpp"
#include "core/output/buffered_csv.hpp"
#include "core/output/output_buffer.hpp"

namespace {

class DiscardSink final : public strovik::ByteSink {
public:
    bool write(std::string_view bytes) override {
        written += bytes.size();
        return true;
    }
    std::size_t written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    const unsigned question = control % 3;  // 0 rows, 1 kind, 2 VIN
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    strovik::LogState state;
    state.logSelectedBike = (control >> 2) % 3;
    DiscardSink sink;
    strovik::BufferedCsv csvBuffered(sink, 4096);
    strovik::CsvFile& csv = csvBuffered.csv;
    strovik::writeCompleteRowHeader(csv, state.logSelectedBike, static_cast<std::uint8_t>((control >> 4) % 8));

    std::string vin = "FUZZ,VIN\"\r\n";
    strovik::LogStatus result;
    if (question == 0) {
        strovik::CsvRowWriter rows(csv);
        result = strovik::readLogRows(state, in, vin, rows);
    } else if (question == 1) {
        strovik::LogKindAnswer answer;
        result = strovik::scanLogKind(state, in, answer);
    } else {
        result = strovik::readLogVin(state, in, vin);
    }
    // Damage is placed at a record's start, inside the log.
    if (result.outcome == strovik::LogOutcome::Damaged && result.damageOffset > size - 1) __builtin_trap();
    if (question == 2 && vin.size() > 17) __builtin_trap();
    csvBuffered.out.finish();
    return 0;
}
