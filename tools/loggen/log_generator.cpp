/*
 * Generates a synthetic vehicle log by stepping a simulated vehicle through whole seconds and
 * writing its state as tagged records to a sink. writeLog holds the loop: it writes the opening
 * records, then for each second moves the fault episodes on, steps the simulation before every 'D'
 * record and fits the other records in between. One random source seeded from the options feeds
 * the simulation, the faults and several payloads, so the order of the calls decides the bytes.
 * generateLog wraps this loop; for a damaged log it runs it twice, first into a discarding stream
 * to learn the length, then for real.
 */
#include "log_generator.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <streambuf>

#include "fault_episodes.hpp"
#include "random_source.hpp"
#include "record_payloads.hpp"
#include "truth_figures.hpp"

namespace strovik::loggen {

namespace {

// Swallows everything: the dry run that measures a log before it is
// damaged at a fraction of its length.
class DiscardBuffer final : public std::streambuf {
protected:
    // not_eof gives back a value other than end-of-file even when c is end-of-file, so the stream
    // does not see a failed write.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

CapabilityChoice capabilityChoiceOf(const GeneratorOptions& o) {
    if (!o.capabilitiesRecord) return CapabilityChoice::noneFor(o.model);
    CapabilityChoice c;
    c.model = o.model;
    c.vinRecord = o.vin.has_value();
    c.dmcExtended = o.dmcExtended;
    c.dmcWord13 = o.dmcWord13;
    c.separateFaultRecord = !o.oldFaultLayout;
    c.temperatureOffset = o.temperatureOffset;
    return c;
}

// Seconds between charger-interface records; 0 for none.
int chargerInterval(const GeneratorOptions& o) {
    switch (o.chargerRecords) {
        case ChargerRecords::Never:
            return 0;
        // Model 2 falls through to the interval of Always: 1 second on a charge, 5 on a ride.
        case ChargerRecords::Auto:
            if (o.model != 2) return 0;
            [[fallthrough]];
        case ChargerRecords::Always:
            return o.kind == RideKind::Charge ? 1 : 5;
    }
    return 0;
}

// The battery record's current as a pack that counts the other way writes it.
Payload reversedCurrent(Payload b) {
    const std::vector<std::uint8_t>& bytes = b.bytes();
    // Bytes 17 and 18 hold the current, low byte first, with 32768 standing for zero: -50 A is
    // stored as 32718 and leaves here as 32818.
    const int amps = (bytes[17] | bytes[18] << 8) - 32768;
    // Without the limit, -32768 would turn into 65536 and wrap to 0 in sixteen bits.
    return b.le16(17, static_cast<std::uint16_t>(std::min(-amps, 32767) + 32768));
}

constexpr int kModuleMonitorInterval = 5;  // seconds between rounds of 'M' records
constexpr int kStatusFaultInterval = 10;   // seconds between 'F' records without faults
constexpr std::uint64_t kReserveStandSeconds = 60;

GenerationSummary writeLog(const GeneratorOptions& o, RecordSink& sink, TruthRecorder* truth) {
    RandomSource rng(o.seed);
    const bool charging = o.kind == RideKind::Charge;
    // With a given start the draw is skipped, so the same seed goes on to a different sequence
    // than it does without one.
    const double startSoc = o.startSoc ? *o.startSoc / 100.0
                                       : (charging ? rng.uniform(0.15, 0.6) : rng.uniform(0.7, 0.98));
    VehicleSim sim(o.model, o.kind, startSoc, rng, o.ageing ? &*o.ageing : nullptr);
    FaultEpisodes episodes(o.kind, rng);
    const CapabilityChoice caps = capabilityChoiceOf(o);
    const int chargerEvery = chargerInterval(o);
    const int rate = o.dmcRecordsPerSecond;
    const auto seconds = static_cast<std::uint64_t>(std::max(1.0, std::ceil(o.durationSeconds)));
    GenerationSummary summary;
    LogDateTime now = o.start;

    if (caps.written) {
        const Payload p = capabilitiesPayload(caps);
        sink.write('I', now, {&p}, false);
        if (caps.vinRecord) {
            const Payload v = vinPayload(*o.vin);
            sink.write('V', now, {&v}, false);
        }
    }
    const Payload firmware = firmwarePayload(o.model);
    sink.write('C', now, {&firmware}, false);

    // Report counts of modules 1 to 7, raised before use so that the first report carries 1.
    std::array<std::uint32_t, 7> reports{};
    // The drive-controller record numbered `index`, with the odd odometers.
    const auto odometerOf = [&](Payload d, std::uint64_t index) {
        if (index < static_cast<std::uint64_t>(std::max(0, o.odd.zeroOdometerRecords))) d.f32(9, 0.0f);
        // Set after the zero odometer, so this value wins in the first record when both are asked
        // for.
        if (o.odd.odometerOnce && index == 0) d.f32(9, *o.odd.odometerOnce);
        return d;
    };
    const auto currentOf = [&](Payload b) { return o.odd.reversedCurrent ? reversedCurrent(std::move(b)) : b; };
    // A ride on reserve ends a minute after the rider stopped.
    std::optional<std::uint64_t> endsAt;
    for (std::uint64_t second = 0;; ++second) {
        // Tested only between seconds, so a second once begun is written in full and a size target
        // is usually overrun a little.
        if (o.targetBytes != 0 ? sink.offset() >= o.targetBytes : second >= seconds) break;
        if (endsAt && second >= *endsAt) break;
        // A stop seen at second 100 sets the end to 160, so seconds 100 to 159 are still written.
        if (!endsAt && sim.stoppedOnReserve()) endsAt = second + kReserveStandSeconds;
        const auto s = static_cast<int>(second);
        episodes.advanceTo(s);
        const ActiveFaults& faults = episodes.active();
        if (truth != nullptr) truth->faults(faults);
        // A running fault is repeated every second; without one a record still goes out in seconds
        // 0, 10, 20 and so on.
        const bool faultDue = faults.any() || s % kStatusFaultInterval == 0;
        const bool chargerDue = chargerEvery != 0 && s % chargerEvery == 0;
        // Rounds fall in seconds 2, 7, 12 and so on, apart from the five-second charger records of
        // a ride.
        const bool monitorsDue = o.moduleMonitors > 0 && s % kModuleMonitorInterval == 2;

        // Within a second: D, B, D, F, D, E, D, M ... so that a fault shows
        // on a few rows before the next battery record clears it.
        for (int k = 0; k < rate; ++k) {
            sim.step(1.0 / rate);
            // dmcRecords is raised only after this line, so it serves as the zero-based index that
            // odometerOf compares.
            const Payload d = odometerOf(dmcPayload(caps, sim, faults.dmcFaultCode), summary.dmcRecords);
            sink.write('D', now, {&d});
            ++summary.dmcRecords;
            if (truth != nullptr) {
                truth->step(sim, 1.0 / rate);
                truth->dmc(sim);
            }
            if (k == 0) {
                const Payload b = currentOf(bmsPayload(caps, sim, faults, static_cast<std::uint32_t>(second)));
                sink.write('B', now, {&b});
                ++summary.bmsRecords;
                if (truth != nullptr) truth->bms(sim, !caps.modelSelect());
            }
            // rate - 1 caps the slot for slow rates: at 4 a second 'F' follows the second 'D', at
            // 1 it follows the only one.
            if (k == std::min(1, rate - 1) && faultDue) {
                const Payload f = faultPayload(sim, faults, rng);
                if (caps.separateFaultRecord) {
                    sink.write('F', now, {&f});
                } else {
                    // The old layout carries whole 'D' and 'B' payloads inside the fault record;
                    // they are not added to the 'D' and 'B' counts.
                    const Payload fd = dmcPayload(caps, sim, faults.dmcFaultCode);
                    const Payload fb = currentOf(bmsPayload(caps, sim, faults, static_cast<std::uint32_t>(second)));
                    sink.write('F', now, {&f, &fd, &fb});
                }
                ++summary.faultRecords;
            }
            if (k == std::min(2, rate - 1) && chargerDue) {
                const Payload e = aimPayload(sim, rng);
                sink.write('E', now, {&e});
                ++summary.aimRecords;
                if (truth != nullptr) truth->aim(sim);
            }
            if (k == rate - 1 && monitorsDue) {
                for (int m = 1; m <= o.moduleMonitors; ++m) {
                    const auto slot = static_cast<std::size_t>(m - 1);
                    const Payload p = pmsPayload(m, sim, ++reports[slot], rng);
                    sink.write('M', now, {&p});
                    ++summary.pmsRecords;
                }
            }
        }
        // The simulation moves on even when the stamps stand still.
        if (!o.odd.clockStands) now = nextSecond(now);
        summary.seconds = second + 1;
        if (truth != nullptr) truth->secondDone();
    }
    sink.finish(now);
    summary.endOdometerMiles = sim.motor().odometerMiles;
    summary.endDepthAh = sim.depthAh();
    summary.logicalBytes = sink.offset();
    summary.bytesWritten = sink.bytesWritten();
    summary.ok = !sink.failed();
    return summary;
}

}  // namespace

GeneratorOptions typicalOptions(int model, RideKind kind) {
    GeneratorOptions o;
    o.model = model;
    o.kind = kind;
    o.dmcWord13 = true;
    o.dmcExtended = model != 0;
    if (model == 2) o.temperatureOffset = 40;
    return o;
}

std::string validateOptions(const GeneratorOptions& o) {
    if (o.model < 0 || o.model > 2) return "the vehicle model must be 0, 1 or 2";
    // Written as a negated range so that NaN, which fails these comparisons, is refused too. With
    // a size target the duration is not checked.
    if (o.targetBytes == 0 && !(o.durationSeconds > 0.0 && o.durationSeconds <= 7 * 24 * 3600.0))
        return "the duration must be more than 0 seconds and at most a week";
    if (o.dmcRecordsPerSecond < 1 || o.dmcRecordsPerSecond > 50)
        return "drive-controller records per second must be 1 to 50";
    if (o.moduleMonitors < 0 || o.moduleMonitors > 7) return "module monitors must number 0 to 7";
    if (o.vin && o.vin->size() > 17) return "a VIN has at most 17 characters";
    if (o.vin && !o.capabilitiesRecord) return "a VIN record needs the capabilities record";
    if (!isValidLogDateTime(o.start)) return "the start time must be a valid date and time in 2000 to 2099";
    if (o.startSoc && !(*o.startSoc >= 0.0 && *o.startSoc <= 100.0))
        return "the starting state of charge must be 0 to 100 percent";
    if (o.damage != DamageKind::None && !(o.damageAt > 0.0 && o.damageAt < 1.0))
        return "the damage must sit strictly inside the log (a fraction between 0 and 1)";
    return {};
}

GenerationSummary generateLog(const GeneratorOptions& options, std::ostream& out, TruthFigures* truth) {
    RecordSink sink(out);
    if (options.damage != DamageKind::None) {
        // Measure the undamaged log first; the second run is byte for byte
        // the same up to the damage.
        DiscardBuffer discard;
        std::ostream nowhere(&discard);
        RecordSink dry(nowhere);
        // No truth recorder goes into the dry run, so the figures come from the second run alone.
        const std::uint64_t total = writeLog(options, dry, nullptr).logicalBytes;
        // The clamp leaves at least one byte on either side of the point: 0.5 of 1000 bytes gives
        // 500, and a tiny fraction gives 1.
        const auto at = static_cast<std::uint64_t>(std::clamp<double>(
            std::floor(options.damageAt * static_cast<double>(total)), 1.0, static_cast<double>(total - 1)));
        if (options.damage == DamageKind::Truncate)
            sink.truncateAt(at);
        else
            sink.corruptFrom(at, options.damage);
    }
    std::optional<TruthRecorder> books;
    if (truth != nullptr) books.emplace(options.kind, options.model);
    GenerationSummary summary = writeLog(options, sink, books ? &*books : nullptr);
    if (books) *truth = books->figures();
    out.flush();
    // The flush can fail after the sink has reported success, so the stream is asked once more.
    summary.ok = summary.ok && static_cast<bool>(out);
    return summary;
}

}  // namespace strovik::loggen
