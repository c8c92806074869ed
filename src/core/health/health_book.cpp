/*
 * Logs are turned into health figures, and those figures into lines of a CSV table. For each log
 * that ride::readEachLog hands over, fresh builders consume the rows through ride::readRideRows,
 * and their results go to the caller's callback under a lock. The table half is separate:
 * healthHeaderLine names the columns, and healthCells with appendUsageCells fills them in the same
 * order, so a column must be added to both at the same place. An optional stick column stands in
 * front of the others and must be switched on for header and lines alike.
 */
#include "core/health/health_book.hpp"

#include <mutex>
#include <optional>
#include <vector>

#include "core/format/fixed_text.hpp"

namespace strovik::health {

void readHealth(std::span<const ride::BookLog> logs, unsigned jobs, ReadToken* token,
                const std::function<void(std::size_t, LogHealth&&)>& done) {
    // Lets one reading at a time into done, so calls of it never overlap within this run. A slow
    // done therefore holds up other readings that are ready to deliver.
    std::mutex handing;
    ride::readEachLog(logs, jobs, token, [&](std::size_t i, LogRead& reading) {
        // Every kind other than Drive is built as a charge.
        HealthBuilder builder(logs[i].kind == LogKind::Drive ? HealthKind::Ride : HealthKind::Charge);
        ride::RideConsumer* consumers[] = {&builder};
        const LogOutcome end = ride::readRideRows(logs[i].read, consumers, &reading);
        // A stopped log leaves before done is called, so no partial figures are delivered for it.
        // Other outcomes, failures included, do reach done with their index.
        if (end == LogOutcome::Stopped) return end;
        reading.finish();
        LogHealth health = builder.result();
        const std::scoped_lock lock(handing);
        done(i, std::move(health));
        return end;
    });
}

// Works as readHealth does, but both builders listen to the same pass, so each log's rows are read
// once for the two results.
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
        // Both results are complete before the lock is taken, which keeps the building outside it.
        const std::scoped_lock lock(handing);
        done(i, std::move(figures), std::move(health));
        return end;
    });
}

namespace {

// A missing value gives an empty cell, so it can't be mistaken for a measured 0.
std::string fixed(const std::optional<double>& value, int decimals) { return value ? fixedText(*value, decimals) : ""; }

}  // namespace

std::string healthHeaderLine(bool withStick) {
    // The first 21 titles belong to healthCells, the 14 after the remark to appendUsageCells.
    // Titles and cells are matched by position alone.
    std::vector<std::string> titles = {
        "File", "Kind", "Start", "Odometer (mi)", "Capacity Estimate (Ah)", "Internal Resistance (mOhm)",
        "Sag at 100 A (V)", "End Imbalance (mV)", "Max Imbalance (mV)", "Weakest Module", "Efficiency (Wh/mi)",
        "Weakest Module Below Others (%)", "Charge (Ah)", "Energy Charged (kWh)", "SOC Start (%)", "SOC End (%)",
        "Max Battery Temp Charging (C)", "Min Battery Temp Charging (C)", "Distance (mi)", "Result", "Note",
        // How the log used the pack, after the columns tables already read.
        "Energy Out (kWh)", "Energy In (kWh)", "Charge Out (Ah)", "Charge In (Ah)", "Minutes Above 45 C",
        "Minutes Above 55 C", "Cold Charging (min)", "Hot Charging (min)", "Deep Discharges", "Lowest SOC (%)",
        "Lowest Cell (V)", "Current Limit (A)", "Lowest Insulation (kOhm)", "Battery Faults"};
    if (withStick) titles.insert(titles.begin(), "Stick");
    std::string line;
    ride::appendCsvLine(line, titles);
    return line;
}

namespace {

// 90 seconds give 1.5.
std::string minutes(std::uint64_t seconds) { return fixedText(static_cast<double>(seconds) / 60.0, 1); }

// Each battery fault with its episodes: "TEXT (N)", "; " between them.
std::string batteryFaultsText(const LogUsage& u) {
    std::string text;
    for (const BatteryFaultEpisodes& f : u.batteryFaults)
        text += (text.empty() ? "" : "; ") + f.name + " (" + std::to_string(f.episodes) + ")";
    return text;
}

// The usage columns; empty where the log held no battery reading to make them of.
void appendUsageCells(std::vector<std::string>& cells, const LogHealth& h) {
    const LogUsage& u = h.usage;
    // The totals are plain numbers, where 0 could also mean that nothing was measured; the seconds
    // of battery readings tell the two apart.
    const bool read = h.batterySeconds > 0;
    const bool charge = h.kind == HealthKind::Charge;
    // The text is formatted before the call and dropped when the condition fails, so the argument
    // must be valid to compute either way.
    const auto when = [](bool held, std::string text) { return held ? std::move(text) : std::string(); };
    cells.push_back(when(read, fixedText(u.kWhOut, 3)));
    cells.push_back(when(read, fixedText(u.kWhIn, 3)));
    cells.push_back(when(read, fixedText(u.ahOut, 2)));
    cells.push_back(when(read, fixedText(u.ahIn, 2)));
    cells.push_back(when(read, minutes(u.secondsAbove45)));
    cells.push_back(when(read, minutes(u.secondsAbove55)));
    // Charging minutes stay empty for a ride even when the battery was read.
    cells.push_back(when(read && charge, minutes(u.coldChargingSeconds)));
    cells.push_back(when(read && charge, minutes(u.hotChargingSeconds)));
    cells.push_back(when(read, std::to_string(u.deepDischarges)));
    // From here the optional values carry their own absence and need no check of `read`; the fault
    // list is written whatever `read` says.
    cells.push_back(fixed(u.lowestSoc, 0));
    cells.push_back(fixed(u.lowestCellVolts, 3));
    cells.push_back(fixed(u.currentLimitA, 0));
    cells.push_back(fixed(u.lowestInsulationKohm, 0));
    cells.push_back(batteryFaultsText(u));
}

std::vector<std::string> healthCells(const ride::BookLog& log, const LogHealth& h) {
    // The weakest module fills two separate columns, its number and its bySoc figure, and both are
    // empty when there is none.
    std::vector<std::string> cells = {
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
    appendUsageCells(cells, h);
    return cells;
}

// The cells are taken by value, so putting the stick in front doesn't touch the caller's list.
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

// Gives a file that could not be opened a line with as many columns as the others, by passing a
// default LogHealth through the same healthCells.
std::string unopenedHealthLine(std::string_view fileName, std::string_view stick, bool withStick) {
    ride::BookLog log;
    log.fileName = fileName;
    LogHealth unread;
    unread.end = LogOutcome::CannotOpen;
    std::vector<std::string> cells = healthCells(log, unread);
    // healthCells writes DRV or CHG for whatever kind is set, which would be a claim about an
    // unread file. Index 1 is right only before lineOf puts the stick in front.
    cells[1].clear();  // Kind
    return lineOf(std::move(cells), stick, withStick);
}

}  // namespace strovik::health
