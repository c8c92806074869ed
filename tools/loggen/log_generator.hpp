#pragma once
// Synthetic vehicle logs: a ride or a charge of any vehicle model, written
// record by record to a stream. Nothing grows with the log's length, so a
// log of any size can be generated. The same options and seed always give
// the same bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "log_clock.hpp"
#include "record_sink.hpp"
#include "truth_figures.hpp"
#include "vehicle_sim.hpp"

namespace strovik::loggen {

enum class ChargerRecords {
    Auto,    // model 2: every second on a charge, every five on a ride; others none
    Always,  // any model: as for model 2
    Never,
};

// Values a faulty vehicle writes, for the readers' plausibility checks.
struct OddValues {
    bool reversedCurrent = false;  // the battery counts discharge as positive
    int zeroOdometerRecords = 0;   // the first 'D' records hold odometer 0
    // The first 'D' record holds this odometer (NaN, infinity, 3.4e38: a
    // corrupt value with the record itself whole).
    std::optional<float> odometerOnce;
    bool clockStands = false;  // every record stamped with the start time
};

struct GeneratorOptions {
    int model = 0;  // 0, 1 or 2
    RideKind kind = RideKind::Drive;
    double durationSeconds = 120.0;
    // When not 0: run until the log holds at least this many bytes, in
    // place of the duration (it ends within one second's records of it).
    std::uint64_t targetBytes = 0;
    int dmcRecordsPerSecond = 4;

    // The capabilities record. Without it the file starts with 'C' and is
    // written as a reader without capabilities reads it (every bit clear:
    // 13-byte 'D', old fault layout, battery volts in 2 V units), whatever
    // the fields below say; the model still decides the 'C' and 'B' sizes.
    bool capabilitiesRecord = true;
    bool dmcWord13 = true;
    bool dmcExtended = false;
    std::optional<std::int8_t> temperatureOffset;
    bool oldFaultLayout = false;  // 'F' followed by a 'D' and a 'B' payload

    std::optional<std::string> vin;  // at most 17 characters; a 'V' record when set

    int moduleMonitors = 0;  // 'M' records of modules 1 to N (0 to 7)
    ChargerRecords chargerRecords = ChargerRecords::Auto;

    LogDateTime start;
    std::optional<double> startSoc;  // percent; else drawn from the seed
    std::uint64_t seed = 1;

    // An aged pack carried on from the log before (see PackAgeing).
    std::optional<PackAgeing> ageing;

    OddValues odd;

    DamageKind damage = DamageKind::None;
    double damageAt = 0.5;  // fraction of the undamaged log where the damage sits
};

// Typical capabilities of each model: model 0 the 15-byte 'D' record,
// model 1 the 17-byte one, model 2 also the raised temperatures.
GeneratorOptions typicalOptions(int model, RideKind kind);

// Empty when the options can be generated, else what is wrong.
std::string validateOptions(const GeneratorOptions& options);

struct GenerationSummary {
    std::uint64_t logicalBytes = 0;  // the log without truncation
    std::uint64_t bytesWritten = 0;
    std::uint64_t seconds = 0;
    // Records by tag, counted in the undamaged log.
    std::uint64_t dmcRecords = 0;
    std::uint64_t bmsRecords = 0;
    std::uint64_t faultRecords = 0;
    std::uint64_t aimRecords = 0;
    std::uint64_t pmsRecords = 0;
    // Where the simulation ended, for the log that follows it.
    double endOdometerMiles = 0.0;
    double endDepthAh = 0.0;
    bool ok = false;  // false when the stream failed
};

// Writes one log. Options must be valid (validateOptions). `truth`, when
// given, receives the figures of what was simulated (of the whole log,
// also where its bytes are damaged).
GenerationSummary generateLog(const GeneratorOptions& options, std::ostream& out, TruthFigures* truth = nullptr);

}  // namespace strovik::loggen
