#include "bench_logs.hpp"

#include <sstream>

#include "core/csv/csv_file.hpp"
#include "core/log/model_layout.hpp"
#include "core/csv/log_to_csv.hpp"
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
    state.logSelectedBike = model;
    DiscardSink sink;
    CsvFile csv(sink);
    std::istringstream in(log);
    std::uint8_t kind = 0;
    std::uint8_t columns = 0;
    std::string vin;
    (void)parseAndWriteLogStream(state, in, ParseMode::Export, kind, columns, &csv, vin);
    return state;
}

std::uint8_t headerColumns(int model) { return modelLayout(model).moduleMonitorColumns; }

}  // namespace strovik::bench
