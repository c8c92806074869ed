#include "core/health/health_book.hpp"

#include <mutex>
#include <optional>
#include <vector>

#include "core/format/fixed_text.hpp"

namespace strovik::health {

void readHealth(std::span<const ride::BookLog> logs, unsigned jobs, ReadToken* token,
                const std::function<void(std::size_t, LogHealth&&)>& done) {
    std::mutex handing;
    ride::readEachLog(logs, jobs, token, [&](std::size_t i, LogRead& reading) {
        HealthBuilder builder(logs[i].kind == LogKind::Drive ? HealthKind::Ride : HealthKind::Charge);
        ride::RideConsumer* consumers[] = {&builder};
        const LogOutcome end = ride::readRideRows(logs[i].read, consumers, &reading);
        if (end == LogOutcome::Stopped) return end;
        reading.finish();
        LogHealth health = builder.result();
        const std::scoped_lock lock(handing);
        done(i, std::move(health));
        return end;
    });
}

void readSummariesAndHealth(std::span<const ride::BookLog> logs, unsigned jobs, ReadToken* token,
                            const std::function<void(std::size_t, ride::RideSummary&&, LogHealth&&)>& done) {
    std::mutex handing;
    ride::readEachLog(logs, jobs, token, [&](std::size_t i, LogRead& reading) {
        ride::RideSummaryBuilder summary(ride::FaultEpisodeBuilder::kFaultsOnly);
        HealthBuilder builder(logs[i].kind == LogKind::Drive ? HealthKind::Ride : HealthKind::Charge);
        ride::RideConsumer* consumers[] = {&summary, &builder};
        const LogOutcome end = ride::readRideRows(logs[i].read, consumers, &reading);
        if (end == LogOutcome::Stopped) return end;
        reading.finish();
        ride::RideSummary figures = summary.result();
        LogHealth health = builder.result();
        const std::scoped_lock lock(handing);
        done(i, std::move(figures), std::move(health));
        return end;
    });
}

namespace {

std::string fixed(const std::optional<double>& value, int decimals) { return value ? fixedText(*value, decimals) : ""; }

}  // namespace

std::string healthHeaderLine(bool withStick) {
    std::vector<std::string> titles = {"File",
                                       "Kind",
                                       "Start",
                                       "Odometer (mi)",
                                       "Capacity Estimate (Ah)",
                                       "Internal Resistance (mOhm)",
                                       "Sag at 100 A (V)",
                                       "End Imbalance (mV)",
                                       "Max Imbalance (mV)",
                                       "Weakest Module",
                                       "Efficiency (Wh/mi)",
                                       "Weakest Module Below Others (%)",
                                       "Charge (Ah)",
                                       "Energy Charged (kWh)",
                                       "SOC Start (%)",
                                       "SOC End (%)",
                                       "Max Battery Temp Charging (C)",
                                       "Min Battery Temp Charging (C)",
                                       "Distance (mi)",
                                       "Result",
                                       "Note"};
    if (withStick) titles.insert(titles.begin(), "Stick");
    std::string line;
    ride::appendCsvLine(line, titles);
    return line;
}

namespace {

std::vector<std::string> healthCells(const ride::BookLog& log, const LogHealth& h) {
    return {
        log.fileName,
        h.kind == HealthKind::Ride ? "DRV" : "CHG",
        h.start,
        fixed(h.odometerMiles, 1),
        fixed(h.capacityAh, 2),
        fixed(h.resistanceMohm, 1),
        fixed(h.sagAt100AVolts, 2),
        fixed(h.endImbalanceMv, 0),
        fixed(h.maxImbalanceMv, 0),
        h.weakest ? std::to_string(h.weakest->module) : std::string(),
        fixed(h.efficiencyWhPerMile, 0),
        fixed(h.weakest ? std::optional<double>(h.weakest->bySoc) : std::nullopt, 1),
        fixed(h.chargeAh, 2),
        fixed(h.energyChargedKWh, 3),
        fixed(h.socStart, 0),
        fixed(h.socEnd, 0),
        fixed(h.maxChargeTempC, 0),
        fixed(h.minChargeTempC, 0),
        fixed(h.distanceMiles, 2),
        std::string(ride::resultText(h.end)),
        h.note,
    };
}

std::string lineOf(std::vector<std::string> cells, std::string_view stick, bool withStick) {
    if (withStick) cells.insert(cells.begin(), std::string(stick));
    std::string line;
    ride::appendCsvLine(line, cells);
    return line;
}

}  // namespace

std::string healthLine(const ride::BookLog& log, const LogHealth& h, std::string_view stick, bool withStick) {
    return lineOf(healthCells(log, h), stick, withStick);
}

std::string unopenedHealthLine(std::string_view fileName, std::string_view stick, bool withStick) {
    ride::BookLog log;
    log.fileName = fileName;
    LogHealth unread;
    unread.end = LogOutcome::CannotOpen;
    std::vector<std::string> cells = healthCells(log, unread);
    cells[1].clear();  // Kind
    return lineOf(std::move(cells), stick, withStick);
}

}  // namespace strovik::health
