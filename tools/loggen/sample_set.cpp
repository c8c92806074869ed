/*
 * Builds a fixed list of eight synthetic logs, writes them out and dates them. sampleSet() is the
 * one source of names and options: writing and dating each build the list afresh and match entries
 * to files by name alone. writeSampleSet() writes all the files before it dates them. Errors
 * travel back as text, empty for success, and the first one ends the run.
 */
#include "sample_set.hpp"

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <system_error>

namespace strovik::loggen {

namespace {

// typicalOptions() goes first because it fills the whole struct; the values set after it, here and
// in sampleSet(), override its choices.
GeneratorOptions sample(int model, RideKind kind, double seconds, LogDateTime start, std::uint64_t seed) {
    GeneratorOptions o = typicalOptions(model, kind);
    o.durationSeconds = seconds;
    o.start = start;
    o.seed = seed;
    return o;
}

}  // namespace

std::vector<SampleLog> sampleSet() {
    std::vector<SampleLog> set;

    GeneratorOptions ride0 = sample(0, RideKind::Drive, 240, {2013, 6, 1, 9, 30, 0}, 101);
    ride0.vin = "STRVKSAMPLE000101";
    set.push_back({"00000001.DRV", "model 0 ride with VIN", ride0});

    GeneratorOptions charge1 = sample(1, RideKind::Charge, 300, {2013, 6, 1, 18, 5, 12}, 102);
    charge1.vin = "STRVKSAMPLE000102";
    charge1.moduleMonitors = 2;
    set.push_back({"00000002.CHG", "model 1 charge with its 2 module monitors", charge1});

    GeneratorOptions ride2 = sample(2, RideKind::Drive, 200, {2014, 3, 15, 7, 58, 40}, 103);
    ride2.vin = "STRVKSAMPLE000103";
    ride2.moduleMonitors = 7;
    set.push_back({"00000003.DRV", "model 2 ride with 7 module monitors and raised DMC temperatures", ride2});

    GeneratorOptions charge2 = sample(2, RideKind::Charge, 240, {2014, 3, 15, 21, 14, 3}, 104);
    charge2.vin = "STRVKSAMPLE000103";
    charge2.moduleMonitors = 7;
    charge2.startSoc = 92.0;  // near full: the charge tapers and balances
    set.push_back({"00000004.CHG", "model 2 charge near full, charger records every second", charge2});

    GeneratorOptions old0 = sample(0, RideKind::Drive, 180, {2012, 9, 2, 16, 0, 5}, 105);
    old0.dmcWord13 = false;
    old0.oldFaultLayout = true;
    set.push_back({"00000005.LOG", "model 0 ride, old fault layout, 13-byte DMC records, no VIN", old0});

    // Starts 90 seconds before midnight and lasts 150, so it ends at 00:01:00 on 1 January 2013.
    GeneratorOptions bare0 = sample(0, RideKind::Drive, 150, {2012, 12, 31, 23, 58, 30}, 106);
    bare0.capabilitiesRecord = false;
    set.push_back({"00000006.LOG", "model 0 ride without capabilities record, across new year", bare0});

    GeneratorOptions cut1 = sample(1, RideKind::Drive, 200, {2013, 7, 20, 12, 0, 0}, 107);
    cut1.vin = "STRVKSAMPLE000102";
    cut1.damage = DamageKind::Truncate;
    cut1.damageAt = 0.6;
    set.push_back({"00000007.DRV", "model 1 ride cut off at 60 % of its length", cut1});

    GeneratorOptions bad2 = sample(2, RideKind::Charge, 120, {2014, 4, 2, 6, 45, 0}, 108);
    bad2.damage = DamageKind::UnknownTag;
    bad2.damageAt = 0.5;
    set.push_back({"00000008.CHG", "model 2 charge with an unknown record tag half-way", bad2});

    return set;
}

std::string writeSampleSet(const std::filesystem::path& dir) {
    for (const SampleLog& s : sampleSet()) {
        const std::filesystem::path path = dir / s.fileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot create " + path.string();
        if (!generateLog(s.options, out).ok) return "cannot write " + path.string();
    }
    // Each stream has closed at the end of its loop pass, so no late write can move a modification
    // time once it is set here.
    return setSampleTimes(dir);
}

std::string setLogTime(const std::filesystem::path& path, const LogDateTime& start, double durationSeconds) {
    std::tm local{};
    local.tm_year = start.year - 1900;
    local.tm_mon = start.month - 1;
    local.tm_mday = start.day;
    local.tm_hour = start.hour;
    local.tm_min = start.minute;
    // The seconds may run past 59; mktime() carries the excess upwards. 23:58:30 plus 150 seconds
    // goes in as 23:58:180 and comes back as 00:01:00 the next day.
    local.tm_sec = start.second + static_cast<int>(std::lround(durationSeconds));
    // A negative value makes mktime() work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    const std::time_t end = std::mktime(&local);
    if (end == static_cast<std::time_t>(-1)) return "cannot represent the end time of " + path.filename().string();
    // The file clock may count from another epoch than the system clock, so the time has to be
    // converted.
    const auto modified = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(end));
    std::error_code ec;
    std::filesystem::last_write_time(path, modified, ec);
    if (ec) return "cannot set the time of " + path.string() + ": " + ec.message();
    return {};
}

std::string setSampleTimes(const std::filesystem::path& dir) {
    for (const SampleLog& s : sampleSet()) {
        const std::string error = setLogTime(dir / s.fileName, s.options.start, s.options.durationSeconds);
        // A file that cannot be dated ends the loop; the logs before it in the list keep the times
        // already set.
        if (!error.empty()) return error;
    }
    return {};
}

}  // namespace strovik::loggen
