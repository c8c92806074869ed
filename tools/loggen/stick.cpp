#include "stick.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "log_generator.hpp"
#include "random_source.hpp"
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
};

std::string writeTruth(const StickOptions& o, int weakModule, const std::vector<TruthLine>& lines) {
    const std::filesystem::path path = o.dir / "truth.json";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "{\"capacity_fade_per_year\": " << jsonNumber(o.capacityFade)
        << ", \"resistance_rise_per_year\": " << jsonNumber(o.resistanceRise) << ", \"weak_module\": " << weakModule
        << ", \"logs\": {";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n") << "  \"" << lines[i].fileName
            << "\": {\"capacity_ah\": " << jsonNumber(lines[i].capacityAh)
            << ", \"resistance_mohm\": " << jsonNumber(lines[i].resistanceMohm) << "}";
    }
    out << "\n}}\n";
    out.close();
    return out ? std::string() : "cannot write " + path.string();
}

}  // namespace

std::string writeStick(const StickOptions& o) {
    if (o.months < 1 || o.chargesPerMonth < 1) return "a stick needs at least one month and one charge a month";
    if (o.model < 0 || o.model > 2) return "the vehicle model must be 0, 1 or 2";
    if (!(o.capacityFade >= 0.0 && o.capacityFade < 0.5) || !(o.resistanceRise >= 0.0 && o.resistanceRise < 5.0))
        return "the capacity fade must be 0 to 0.5 and the resistance rise 0 to 5 per year";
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
    int number = 0;
    for (int c = 0; c < charges; ++c) {
        const double cycleStart = c * daysPerCharge;
        double day = cycleStart + rng.uniform(0.0, 0.2);
        // Rides until the weakest module has given half its charge, then
        // the charge that fills the pack again.
        for (int ride = 0;; ++ride) {
            const double years = day / kDaysPerYear;
            pack.capacityFactor = 1.0 - o.capacityFade * years;
            pack.resistanceFactor = 1.0 + o.resistanceRise * years;
            const double usableAh = layout.capacityAh * pack.capacityFactor * kWeakModuleFactor;
            const bool charging = pack.depthAh >= kChargeAtDepth * usableAh || ride >= 6;
            GeneratorOptions g = typicalOptions(o.model, charging ? RideKind::Charge : RideKind::Drive);
            g.seed = o.seed * 7919 + static_cast<std::uint64_t>(number);
            g.start = dateTimeAt(o.firstYear, day);
            g.ageing = pack;
            g.durationSeconds = charging ? pack.depthAh / layout.chargeCurrentA * 3600.0 + 1500.0
                                         : rng.uniform(600.0, 1200.0);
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
                const GenerationSummary s = generateLog(g, out);
                if (!s.ok) return "cannot write " + path.string();
                pack.depthAh = s.endDepthAh;
                pack.odometerMiles = s.endOdometerMiles;
            }
            const std::string timeError = setLogTime(path, g.start, g.durationSeconds);
            if (!timeError.empty()) return timeError;
            truth.push_back({name, usableAh,
                             newCellOhms() * pack.resistanceFactor * layout.modules * layout.cellsPerModule * 1000.0});
            if (charging) break;
            // Six rides at most fit before the next charge's days.
            day += rng.uniform(0.3, 0.9) * daysPerCharge / 7.0;
        }
    }
    return writeTruth(o, weak + 1, truth);
}

}  // namespace strovik::loggen
