/*
 * Generates a ride log as text in memory, and replays such a log through the row reader to get the
 * state after its last row. The rows go to a sink that drops them, since just the state matters
 * here.
 */
#include "bench_logs.hpp"

#include <sstream>

#include "core/csv/csv_file.hpp"
#include "core/csv/csv_writer.hpp"
#include "core/log/log_session.hpp"
#include "core/log/model_layout.hpp"
#include "core/output/buffered_csv.hpp"
#include "log_generator.hpp"

namespace strovik::bench {

std::string generatedLog(int model, int monitors, double seconds) {
    loggen::GeneratorOptions o = loggen::typicalOptions(model, loggen::RideKind::Drive);
    o.durationSeconds = seconds;
    o.moduleMonitors = monitors;
    o.vin = "STRVKBENCH0000001";
    o.seed = 11;
    std::ostringstream out;
    loggen::generateLog(o, out);
    return out.str();
}

LogState lastRowState(const std::string& log, int model) {
    LogState state;
    // Set before reading, since readLogRows takes no model argument.
    state.logSelectedBike = model;
    DiscardSink sink;
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
    std::istringstream in(log);
    CsvRowWriter rows(csv);
    (void)readLogRows(state, in, {}, rows);
    return state;
}

std::uint8_t headerColumns(int model) { return modelLayout(model).moduleMonitorColumns; }

}  // namespace strovik::bench
