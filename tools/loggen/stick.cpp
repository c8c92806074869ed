#include "stick.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>

#include "log_generator.hpp"
#include "random_source.hpp"
#include "record_payloads.hpp"
#include "sample_set.hpp"

namespace strovik::loggen {

namespace {

constexpr double kDaysPerYear = 365.25;
constexpr double kDaysPerMonth = kDaysPerYear / 12.0;
// Charged once the weakest module has given this share of its capacity,
// so that every charge raises the state of charge by far more than the
// rounding of its whole percents.
constexpr double kChargeAtDepth = 0.5;

LogDateTime dateTimeAt(int firstYear, double days) {
    using namespace std::chrono;
    const sys_days origin{year{firstYear} / January / 1};
    const auto at = origin + seconds(std::llround(days * 86400.0));
    const sys_days day = floor<std::chrono::days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss time{floor<seconds>(at - day)};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

std::string jsonNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

struct TruthLine {
    std::string fileName;
    double capacityAh;
    double resistanceMohm;
    double currentLimitA;
    bool drained;  // ridden on reserve down to a nearly empty weakest module
};

// The stick's usage as simulated, summed over its logs.
struct UsageTruth {
    double kWhOut = 0.0, kWhIn = 0.0, ahOut = 0.0, ahIn = 0.0;
    double cycles = 0.0;  // each log's charge out over the capacity the pack had then
    std::uint64_t rideAbove45 = 0, rideAbove55 = 0, chargeAbove45 = 0, chargeAbove55 = 0;  // seconds
    int deepDischarges = 0, hotRides = 0;
    int coldCharges = 0, hotCharges = 0;
    std::uint64_t coldChargingSeconds = 0, hotChargingSeconds = 0;
    std::optional<int> lowestInsulationKohm;
    std::uint32_t overTemperatureAlarms = 0;
    // Habits, from the readings the rows showed.
    int charges = 0, fullCharges = 0, rides = 0, lowStarts = 0, depths = 0;
    double depthSum = 0.0;
    std::optional<int> lastChargeEnd;

    void add(const TruthFigures& t, double usableAh) {
        const bool ride = t.kind == RideKind::Drive;
        if (ride && t.socStart) {
            ++rides;
            lowStarts += *t.socStart < 20 ? 1 : 0;
        }
        if (!ride && t.socEnd) {
            ++charges;
            fullCharges += *t.socEnd >= 98 ? 1 : 0;
            if (lastChargeEnd && t.socStart) {
                depthSum += std::max(0, *lastChargeEnd - *t.socStart);
                ++depths;
            }
            lastChargeEnd = t.socEnd;
        }
        kWhOut += t.energyUsedKwh;
        kWhIn += t.energyTakenKwh;
        ahOut += t.dischargeAh;
        ahIn += t.chargeAh;
        cycles += t.dischargeAh / usableAh;
        (ride ? rideAbove45 : chargeAbove45) += t.secondsAbove45;
        (ride ? rideAbove55 : chargeAbove55) += t.secondsAbove55;
        coldCharges += t.coldChargingSeconds > 0 ? 1 : 0;
        hotCharges += t.hotChargingSeconds > 0 ? 1 : 0;
        coldChargingSeconds += t.coldChargingSeconds;
        hotChargingSeconds += t.hotChargingSeconds;
        overTemperatureAlarms += t.overTemperatureAlarms;
        if (t.lowestInsulationKohm)
            lowestInsulationKohm = std::min(lowestInsulationKohm.value_or(*t.lowestInsulationKohm),
                                            *t.lowestInsulationKohm);
    }
};

std::string minutes(std::uint64_t seconds) { return jsonNumber(static_cast<double>(seconds) / 60.0); }

std::string writeTruth(const StickOptions& o, int weakModule, const std::vector<TruthLine>& lines,
                       const UsageTruth& u) {
    const std::filesystem::path path = o.dir / "truth.json";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "{\"capacity_fade_per_year\": " << jsonNumber(o.capacityFade)
        << ", \"resistance_rise_per_year\": " << jsonNumber(o.resistanceRise) << ", \"weak_module\": " << weakModule
        << ",\n \"current_limit_fade_per_year\": " << jsonNumber(o.currentLimitFade)
        << ", \"kwh_out\": " << jsonNumber(u.kWhOut) << ", \"kwh_in\": " << jsonNumber(u.kWhIn)
        << ", \"ah_out\": " << jsonNumber(u.ahOut) << ", \"ah_in\": " << jsonNumber(u.ahIn)
        << ", \"full_equivalent_cycles\": " << jsonNumber(u.cycles) << ",\n \"deep_discharges\": " << u.deepDischarges
        << ", \"hot_rides\": " << u.hotRides << ", \"ride_minutes_above_45\": " << minutes(u.rideAbove45)
        << ", \"ride_minutes_above_55\": " << minutes(u.rideAbove55)
        << ", \"charge_minutes_above_45\": " << minutes(u.chargeAbove45)
        << ", \"charge_minutes_above_55\": " << minutes(u.chargeAbove55) << ",\n \"cold_charges\": " << u.coldCharges
        << ", \"cold_charging_minutes\": " << minutes(u.coldChargingSeconds) << ", \"hot_charges\": " << u.hotCharges
        << ", \"hot_charging_minutes\": " << minutes(u.hotChargingSeconds) << ", \"lowest_insulation_kohm\": "
        << (u.lowestInsulationKohm ? std::to_string(*u.lowestInsulationKohm) : std::string("null"))
        << ", \"over_temperature_alarms\": " << u.overTemperatureAlarms << ",\n \"full_charge_share\": "
        << jsonNumber(u.charges > 0 ? static_cast<double>(u.fullCharges) / static_cast<double>(u.charges) : 0.0)
        << ", \"mean_depth_between_charges\": "
        << jsonNumber(u.depths > 0 ? u.depthSum / static_cast<double>(u.depths) : 0.0) << ", \"low_start_ride_share\": "
        << jsonNumber(u.rides > 0 ? static_cast<double>(u.lowStarts) / static_cast<double>(u.rides) : 0.0)
        << ",\n \"logs\": {";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n") << "  \"" << lines[i].fileName
            << "\": {\"capacity_ah\": " << jsonNumber(lines[i].capacityAh)
            << ", \"resistance_mohm\": " << jsonNumber(lines[i].resistanceMohm)
            << ", \"current_limit_a\": " << jsonNumber(lines[i].currentLimitA)
            << ", \"drained\": " << (lines[i].drained ? "true" : "false") << "}";
    }
    out << "\n}}\n";
    out.close();
    return out ? std::string() : "cannot write " + path.string();
}

// Which cycles (a charge and the rides before it, counted from 0) carry a
// use that ages the pack; spaced so that a stick of a year meets each.
bool deepCycle(int c) { return c % 9 == 4; }
bool hotRideCycle(int c) { return c % 6 == 1; }
bool coldChargeCycle(int c) { return c % 12 == 6; }
bool hotChargeCycle(int c) { return c % 12 == 10; }

// A day's weather and a pack's start for those uses.
constexpr double kHotAirC = 44.0, kHotPackC = 57.0;
constexpr double kFrostAirC = -8.0, kFrostPackC = -5.0;
constexpr double kHotChargeAirC = 38.0, kHotChargePackC = 48.0;
constexpr double kInsulationDipKohm = 250.0;
// No stick ride sags a cell below this: the battery lowers its limit first
// (a cell below 3.0 V is a deep discharge; a pull must not make one).
constexpr double kStickCellFloorVolts = 3.02;
// Long enough for any model's pack to be ridden down on reserve.
constexpr double kReserveRideSeconds = 8.0 * 3600.0;

}  // namespace

std::string writeStick(const StickOptions& o) {
    if (o.months < 1 || o.chargesPerMonth < 1) return "a stick needs at least one month and one charge a month";
    if (o.model < 0 || o.model > 2) return "the vehicle model must be 0, 1 or 2";
    if (!(o.capacityFade >= 0.0 && o.capacityFade < 0.5) || !(o.resistanceRise >= 0.0 && o.resistanceRise < 5.0))
        return "the capacity fade must be 0 to 0.5 and the resistance rise 0 to 5 per year";
    if (!(o.currentLimitFade >= 0.0 && o.currentLimitFade * o.months / 12.0 < 0.9))
        return "the current limit fade must leave the pack a limit over the stick";
    // The last charge comes about a month before the end.
    if (o.capacityFade * o.months / 12.0 >= 1.0)
        return "a capacity fade of " + jsonNumber(o.capacityFade) + " a year over " + std::to_string(o.months) +
               " months leaves the pack no capacity";
    RandomSource rng(o.seed);
    const PackLayout layout = packLayout(o.model);
    PackAgeing pack;
    const int weak = rng.between(0, layout.modules - 1);
    for (int m = 0; m < layout.modules; ++m)
        pack.moduleFactors[static_cast<std::size_t>(m)] = m == weak ? kWeakModuleFactor : 1.0 + rng.uniform(0.0, 0.01);
    pack.odometerMiles = rng.uniform(200.0, 2000.0);
    pack.depthAh = 0.0;

    const int charges = o.months * o.chargesPerMonth;
    const double daysPerCharge = kDaysPerMonth / o.chargesPerMonth;
    std::vector<TruthLine> truth;
    UsageTruth usage;
    const double baseLimitA = newDischargeLimitA(o.model);
    int number = 0;
    for (int c = 0; c < charges; ++c) {
        const double cycleStart = c * daysPerCharge;
        double day = cycleStart + rng.uniform(0.0, 0.2);
        // Rides until the weakest module has given half its charge, then
        // the charge that fills the pack again.
        bool reserveDone = false;
        for (int ride = 0;; ++ride) {
            const double years = day / kDaysPerYear;
            pack.capacityFactor = 1.0 - o.capacityFade * years;
            pack.resistanceFactor = 1.0 + o.resistanceRise * years;
            const double usableAh = layout.capacityAh * pack.capacityFactor * kWeakModuleFactor;
            const bool chargeDue = pack.depthAh >= kChargeAtDepth * usableAh || ride >= 6;
            // A deep discharge: where the charge was due, one more ride, on
            // reserve, down to a nearly empty pack.
            const bool reserve = o.usageEvents && deepCycle(c) && chargeDue && !reserveDone;
            const bool charging = chargeDue && !reserve;
            GeneratorOptions g = typicalOptions(o.model, charging ? RideKind::Charge : RideKind::Drive);
            g.seed = o.seed * 7919 + static_cast<std::uint64_t>(number);
            g.start = dateTimeAt(o.firstYear, day);
            const double limitA = baseLimitA * (1.0 - o.currentLimitFade * years);
            PackAgeing used = pack;
            used.dischargeLimitFactor = 1.0 - o.currentLimitFade * years;
            if (o.usageEvents) {
                used.cellFloorVolts = kStickCellFloorVolts;
                used.onReserve = reserve;
                // On reserve the limit would hold the lowest cell at its
                // floor, the volts no longer following the current: there
                // the cells may sag as far as any pack's.
                if (reserve) used.cellFloorVolts = kCutoffCellVolts;
                if (!charging && ride == 0) {
                    if (hotRideCycle(c)) {
                        used.ambientC = kHotAirC;
                        used.packTempC = kHotPackC;
                        ++usage.hotRides;
                    }
                    if (o.model == 0 && c == charges / 2) used.insulationKohm = kInsulationDipKohm;
                }
                if (charging && coldChargeCycle(c)) {
                    used.ambientC = kFrostAirC;
                    used.packTempC = kFrostPackC;
                }
                if (charging && hotChargeCycle(c)) {
                    used.ambientC = kHotChargeAirC;
                    used.packTempC = kHotChargePackC;
                }
            }
            g.ageing = used;
            g.durationSeconds = charging ? pack.depthAh / layout.chargeCurrentA * 3600.0 + 1500.0
                                         : rng.uniform(600.0, 1200.0);
            if (used.onReserve) g.durationSeconds = kReserveRideSeconds;
            if (charging && c == o.damagedCharge) {
                g.damage = DamageKind::Truncate;
                g.damageAt = 0.5;
            }
            char name[16];
            std::snprintf(name, sizeof name, "%08d.%s", ++number, charging ? "CHG" : "DRV");
            const std::filesystem::path path = o.dir / name;
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                if (!out) return "cannot create " + path.string();
                TruthFigures figures;
                const GenerationSummary s = generateLog(g, out, &figures);
                if (!s.ok) return "cannot write " + path.string();
                usage.add(figures, usableAh);
                usage.deepDischarges += used.onReserve ? 1 : 0;
                reserveDone = reserveDone || used.onReserve;
                pack.depthAh = s.endDepthAh;
                pack.odometerMiles = s.endOdometerMiles;
            }
            const std::string timeError = setLogTime(path, g.start, g.durationSeconds);
            if (!timeError.empty()) return timeError;
            truth.push_back({name, usableAh,
                             newCellOhms() * pack.resistanceFactor * layout.modules * layout.cellsPerModule * 1000.0,
                             limitA, reserve});
            if (charging) break;
            // Six rides at most fit before the next charge's days.
            day += rng.uniform(0.3, 0.9) * daysPerCharge / 7.0;
        }
    }
    return writeTruth(o, weak + 1, truth, usage);
}

}  // namespace strovik::loggen
