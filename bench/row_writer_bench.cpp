// The row writer: one whole row per model, with and without module
// monitors, under three conditions:
//   Plain          every group formatted (the tests' reference writer);
//   CachedSteady   nothing but the time and the totals change (charging at
//                  a standstill between two records: the best case);
//   CachedChanging the drive-controller and battery records change at every
//                  row (the worst case for the kept texts);
// and the rows of a whole generated ride, decoded and written, against the
// same ride decoded without rows.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "bench_logs.hpp"
#include "core/csv/csv_writer.hpp"
#include "core/log/log_session.hpp"
#include "core/output/buffered_csv.hpp"
#include "core/sheet/sheet_output.hpp"
#include "testing/plain_rows.hpp"

namespace strovik::bench {
namespace {

enum class Condition { Plain, CachedSteady, CachedChanging };

void rowArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"model", "monitors"});
    b->Args({0, 0});
    b->Args({0, 7});
    b->Args({1, 0});
    b->Args({1, 2});
    b->Args({2, 0});
    b->Args({2, 7});
}

void writeRows(benchmark::State& bm, Condition condition) {
    const int model = static_cast<int>(bm.range(0));
    const int monitors = static_cast<int>(bm.range(1));
    LogState state = lastRowState(generatedLog(model, monitors, 60), model);
    DiscardSink sink;
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
    writeCompleteRowHeader(csv, model, headerColumns(model));
    const std::string vin(state.logVINNumber.view());
    const RowSnapshot row{0, state.logEntry, 12.5f, vin, model, state.highestModuleNumber};
    std::uint16_t tick = 0;
    for (auto _ : bm) {
        if (condition == Condition::CachedChanging) {
            ++tick;
            state.logEntry.dmcInfo.speed = tick;
            state.logEntry.bmsInfo.batteryCurrent = static_cast<std::int16_t>(tick & 0x3FF);
        }
        if (condition == Condition::Plain) {
            testing::writePlainRow(csv, row);
        } else {
            writeCompleteRow(csv, row);
        }
    }
    csvBuffered.out.finish();
    bm.SetItemsProcessed(bm.iterations());
    bm.SetBytesProcessed(static_cast<std::int64_t>(sink.bytes()));
    bm.counters["row_bytes"] = static_cast<double>(sink.bytes()) / static_cast<double>(bm.iterations());
}

void BM_RowPlain(benchmark::State& bm) { writeRows(bm, Condition::Plain); }
void BM_RowCachedSteady(benchmark::State& bm) { writeRows(bm, Condition::CachedSteady); }
void BM_RowCachedChanging(benchmark::State& bm) { writeRows(bm, Condition::CachedChanging); }
BENCHMARK(BM_RowPlain)->Apply(rowArgs);
BENCHMARK(BM_RowCachedSteady)->Apply(rowArgs);
BENCHMARK(BM_RowCachedChanging)->Apply(rowArgs);

// Takes every row and writes nothing.
class NoRows final : public RowConsumer {
public:
    void row(const RowSnapshot& /*row*/) override {}
};

// A whole ride in export mode, in memory. withRows 0 decodes every record
// and takes every row's snapshot but writes nothing, so the difference is
// what the CSV text costs.
void BM_ExportRide(benchmark::State& bm) {
    const int model = static_cast<int>(bm.range(0));
    const int monitors = static_cast<int>(bm.range(1));
    const bool withRows = bm.range(2) != 0;
    const std::string log = generatedLog(model, monitors, 600);
    std::uint64_t csvBytes = 0;
    for (auto _ : bm) {
        LogState state;
        DiscardSink sink;
        BufferedCsv csvBuffered(sink);
        CsvFile& csv = csvBuffered.csv;
        writeCompleteRowHeader(csv, model, headerColumns(model));
        std::istringstream in(log);
        CsvRowWriter csvRows(csv);
        NoRows none;
        RowConsumer& rows = withRows ? static_cast<RowConsumer&>(csvRows) : none;
        benchmark::DoNotOptimize(readLogRows(state, in, {}, rows));
        csvBuffered.out.finish();
        csvBytes += sink.bytes();
    }
    bm.SetBytesProcessed(static_cast<std::int64_t>(log.size() * bm.iterations()));
    bm.counters["csv_bytes_per_s"] = benchmark::Counter(static_cast<double>(csvBytes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportRide)
    ->ArgNames({"model", "monitors", "rows"})
    ->ArgsProduct({{0, 1, 2}, {0, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A whole ride read for a workbook's cells: the values of the cells whose
// records changed, as the sheet writer takes them. Against BM_ExportRide:
// what the workbook pays before its XML.
class CountedCells final : public SheetOutput {
public:
    void titles(const std::vector<ColumnTitle>&) override {}
    void row(std::span<const SheetCell> cells) override {
        for (const SheetCell& cell : cells) made += cell.repeats ? 0 : 1;
    }
    bool finish() override { return true; }
    bool healthy() const override { return true; }
    std::size_t made = 0;
};

void BM_SheetCells(benchmark::State& bm) {
    const int model = static_cast<int>(bm.range(0));
    const std::string log = generatedLog(model, 7, 600);
    for (auto _ : bm) {
        LogState state;
        CountedCells cells;
        SheetRowWriter rows(cells, headerColumns(model));
        std::istringstream in(log);
        benchmark::DoNotOptimize(readLogRows(state, in, "", rows));
        benchmark::DoNotOptimize(cells.made);
    }
    bm.SetBytesProcessed(static_cast<std::int64_t>(log.size() * bm.iterations()));
}
BENCHMARK(BM_SheetCells)->ArgNames({"model"})->Args({0})->Args({1})->Args({2})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace strovik::bench
