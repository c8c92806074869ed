// The record decoders and the header reader, each over a buffer of 1000
// records of its kind read through the log reader, as the driver reads them.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "core/log/aim_record.hpp"
#include "core/log/bms_record.hpp"
#include "core/log/dmc_record.hpp"
#include "core/log/fault_record.hpp"
#include "core/log/log_reader.hpp"
#include "core/log/pms_record.hpp"
#include "core/log/record_stream.hpp"

namespace strovik::bench {
namespace {

constexpr int kRecords = 1000;

// kRecords payloads of `length` random bytes; `prepare` may fix some.
template <class Prepare>
std::string payloads(std::size_t length, Prepare prepare) {
    // A fresh generator with a fixed seed gives the same bytes for the same length in every run,
    // so timings compare like with like.
    std::mt19937 rng(5);
    std::string bytes;
    for (int r = 0; r < kRecords; ++r) {
        std::string payload(length, '\0');
        for (char& c : payload) c = static_cast<char>(rng() & 0xFF);
        // Runs after the random fill, so the bytes it sets stay. It must keep the length, since
        // the records lie end to end with nothing between them.
        prepare(payload, r);
        bytes += payload;
    }
    return bytes;
}

template <class Decode>
void decodeAll(benchmark::State& bm, const std::string& bytes, Decode decode) {
    for (auto _ : bm) {
        // The stream and reader are rebuilt in each iteration to start again at byte 0. Their cost
        // is timed too, but is spread over 1000 records.
        std::istringstream in(bytes);
        LogReader log(in);
        for (int r = 0; r < kRecords; ++r) benchmark::DoNotOptimize(decode(log));
    }
    // One iteration counts as 1000 items, so items per second are records per second.
    bm.SetItemsProcessed(bm.iterations() * kRecords);
    bm.SetBytesProcessed(static_cast<std::int64_t>(bm.iterations() * bytes.size()));
}

void noChange(std::string&, int) {}

void BM_Header(benchmark::State& bm) {
    // Bytes 1 to 6 stay random; only the brackets and the letter are fixed.
    const std::string bytes = payloads(9, [](std::string& p, int) {
        p[0] = '<';
        p[7] = '>';
        p[8] = 'D';
    });
    TimestampText text{};
    RecordHeader header;
    decodeAll(bm, bytes, [&](LogReader& log) { return getTimestamp(log, text, header); });
}
BENCHMARK(BM_Header);

void BM_DecodeDmc(benchmark::State& bm) {
    CapabilitiesInfo caps{};
    caps[0] = static_cast<std::uint8_t>(bm.range(0));  // the 'D' length and temperature offset bits
    caps[1] = 40;
    // The length comes from the same caps the decoder gets, so caps must be filled in first. With
    // another length the decoder would lose the starts of the records.
    const std::string bytes = payloads(static_cast<std::size_t>(dmcPayloadLength(caps)), noChange);
    DmcInfo dmc{};
    decodeAll(bm, bytes, [&](LogReader& log) { return getDMCInfo(log, caps, dmc); });
}
// 0x10 sets bit 4 alone, 0x71 sets bits 0, 4, 5 and 6.
BENCHMARK(BM_DecodeDmc)->ArgName("caps")->Arg(0x00)->Arg(0x10)->Arg(0x71);

void BM_DecodeBms(benchmark::State& bm) {
    const int model = static_cast<int>(bm.range(0));
    CapabilitiesInfo caps{};
    const std::string bytes = payloads(static_cast<std::size_t>(bmsPayloadLength(model)), noChange);
    BmsInfo bms{};
    decodeAll(bm, bytes, [&](LogReader& log) { return getBMSInfo(log, model, caps, bms); });
}
// Both ends count: models 0, 1 and 2.
BENCHMARK(BM_DecodeBms)->ArgName("model")->DenseRange(0, 2);

void BM_DecodeFault(benchmark::State& bm) {
    const std::string bytes = payloads(kFaultPayloadLength, noChange);
    FaultInfo fault{};
    decodeAll(bm, bytes, [&](LogReader& log) { return getFaultInfo(log, fault); });
}
BENCHMARK(BM_DecodeFault);

void BM_DecodeAim(benchmark::State& bm) {
    const std::string bytes = payloads(kAimPayloadLength, noChange);
    AimInfo aim{};
    decodeAll(bm, bytes, [&](LogReader& log) { return getAimInfo(log, aim); });
}
BENCHMARK(BM_DecodeAim);

void BM_DecodePms(benchmark::State& bm) {
    // Byte 0 is a digit as text and cycles through '1' to '7': record 6 gets '7' and record 7 gets
    // '1' again.
    const std::string bytes = payloads(kPmsPayloadLength,
                                       [](std::string& p, int r) { p[0] = static_cast<char>('1' + r % 7); });
    PmsInfo slots{};
    int moduleNumber = 0;
    std::uint32_t highest = 0;
    decodeAll(bm, bytes, [&](LogReader& log) { return getPMSInfo(log, slots, highest, moduleNumber); });
}
BENCHMARK(BM_DecodePms);

}  // namespace
}  // namespace strovik::bench
