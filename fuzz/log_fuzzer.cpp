// libFuzzer entry: the per-file driver in all three modes over any bytes.
// The first input byte picks the mode, the inherited vehicle model and the
// header's module-monitor count; the rest is the log.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/csv/csv_writer.hpp"
#include "core/csv/output_buffer.hpp"
#include "core/csv/log_to_csv.hpp"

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
    const auto mode = static_cast<strovik::ParseMode>(control % 3);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    strovik::LogState state;
    state.logSelectedBike = (control >> 2) % 3;
    DiscardSink sink;
    strovik::CsvFile csv(sink, 4096);
    strovik::writeCompleteRowHeader(csv, state.logSelectedBike, static_cast<std::uint8_t>((control >> 4) % 8));

    std::uint8_t logKind = 0;
    std::uint8_t moduleColumns = 0;
    std::string vin = "FUZZ,VIN\"\r\n";
    const strovik::LogStatus result = strovik::parseAndWriteLogStream(
        state, in, mode, logKind, moduleColumns, mode == strovik::ParseMode::Export ? &csv : nullptr, vin);
    // Damage is placed at a record's start, inside the log.
    if (result.outcome == strovik::LogOutcome::Damaged && result.damageOffset > size - 1) __builtin_trap();
    if (mode == strovik::ParseMode::Vin && vin.size() > 17) __builtin_trap();
    csv.out.finish();
    return 0;
}
