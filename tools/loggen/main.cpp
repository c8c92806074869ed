// strovik-loggen: writes synthetic vehicle logs for development and tests.
//
//   strovik-loggen --model 2 --kind charge --duration 600 --modules 7 -o 00000009.CHG
//   strovik-loggen --samples samples
//   strovik-loggen --stick stick --months 18 --capacity-fade 0.08 --resistance-rise 0.3 --seed 5

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <iostream>
#include <string>

#include "log_generator.hpp"
#include "sample_set.hpp"
#include "stick.hpp"

using namespace strovik::loggen;

// Runs one of four jobs: set sample times, write a stick, write the sample set, or write a single
// log. The directory modes are tested first and return before any single-log option is looked at.
// The exit code is 1 when a file or folder job fails and 2 when the request itself is unusable.
// Errors found while parsing the command line return CLI11's own code.
int main(int argc, char** argv) {
    CLI::App app{"Writes synthetic vehicle logs (developer tool)."};

    std::string output;
    std::string truthFile;
    std::string samplesDir;
    std::string sampleTimesDir;
    int model = 0;
    std::string kindText = "drive";
    double duration = 120.0;
    std::uint64_t size = 0;
    int dmcRate = 4;
    int modules = 0;
    std::string chargerText = "auto";
    bool oldFaultLayout = false;
    bool noCapabilities = false;
    int dmcLength = 0;
    int temperatureOffset = 1000;  // out of range: not given
    bool noTemperatureOffset = false;
    std::string vin;
    std::string startText = "2013-06-01 09:30:00";
    // A negative value means not given. The option accepts 0 to 100, so an explicit 0 percent can
    // still be told from silence.
    double startSoc = -1.0;
    std::uint64_t seed = 1;
    double truncateAt = 0.0;
    double unknownTagAt = 0.0;
    double badMarkerAt = 0.0;
    OddValues odd;
    std::string oddOdometer;

    auto* out = app.add_option("-o,--output", output, "Log file to write");
    app.add_option("--truth", truthFile, "Also write the simulated ride's or charge's figures to this JSON file");
    auto* samples = app.add_option("--samples", samplesDir, "Write the shipped sample set into this folder")
                        ->check(CLI::ExistingDirectory);
    auto* times = app.add_option("--set-sample-times", sampleTimesDir,
                                 "Give the sample logs in this folder the times they were recorded at")
                      ->check(CLI::ExistingDirectory);
    StickOptions stick;
    std::string stickDir;
    auto* stickOpt = app.add_option("--stick", stickDir,
                                    "Write a stick of rides and charges of an ageing pack, and its truth.json, "
                                    "into this folder (created when missing)");
    app.add_option("--months", stick.months, "Stick: months of rides and charges")->check(CLI::Range(1, 120));
    app.add_option("--capacity-fade", stick.capacityFade, "Stick: fraction of the capacity lost per year")
        ->check(CLI::Range(0.0, 0.49));
    app.add_option("--resistance-rise", stick.resistanceRise, "Stick: fraction of the resistance gained per year")
        ->check(CLI::Range(0.0, 4.9));
    app.add_option("--current-limit-fade", stick.currentLimitFade,
                   "Stick: fraction of the discharge current limit lost per year")
        ->check(CLI::Range(0.0, 0.3));
    app.add_option("--charges-per-month", stick.chargesPerMonth, "Stick: charges a month")->check(CLI::Range(1, 30));
    app.add_option("--damaged-charge", stick.damagedCharge, "Stick: cut this charge (counted from 0) at half");
    // These three calls cover all six pairs of the four mode options (3 + 2 + 1), so at most one
    // mode can be chosen. A new mode option must be excluded against each of the others too.
    out->excludes(samples, times, stickOpt);
    stickOpt->excludes(samples, times);
    samples->excludes(times);
    app.add_option("--model", model, "Vehicle model")->check(CLI::Range(0, 2));
    app.add_option("--kind", kindText, "drive or charge")->check(CLI::IsMember({"drive", "charge"}));
    auto* durationOpt = app.add_option("--duration", duration, "Seconds of log")->check(CLI::PositiveNumber);
    // The default duration of 120 is still copied into the generator options when only a size is
    // given, so both values arrive there together.
    app.add_option("--size", size, "Approximate size in bytes (in place of --duration)")->excludes(durationOpt);
    app.add_option("--dmc-rate", dmcRate, "Drive-controller records per second")->check(CLI::Range(1, 50));
    app.add_option("--modules", modules, "Module-monitor records for modules 1 to N")->check(CLI::Range(0, 7));
    app.add_option("--charger", chargerText, "Charger-interface records: auto, always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    app.add_flag("--old-fault-layout", oldFaultLayout, "Fault records carry a DMC and a BMS payload");
    app.add_flag("--no-capabilities", noCapabilities, "No capabilities record: the log starts with 'C'");
    app.add_option("--dmc-length", dmcLength, "DMC payload length: 13, 15 or 17 (default by model)")
        ->check(CLI::IsMember({13, 15, 17}));
    auto* offsetOpt = app.add_option("--temp-offset", temperatureOffset, "Raise DMC temperatures by this offset")
                          ->check(CLI::Range(-128, 127));
    app.add_flag("--no-temp-offset", noTemperatureOffset, "DMC temperatures as they are")->excludes(offsetOpt);
    app.add_option("--vin", vin, "VIN (a 'V' record); none when not given");
    app.add_option("--start", startText, "Start date and time, YYYY-MM-DD HH:MM:SS");
    app.add_option("--start-soc", startSoc, "Starting state of charge, percent")->check(CLI::Range(0.0, 100.0));
    app.add_option("--seed", seed, "Seed; the same seed gives the same log");
    auto* cut = app.add_option("--truncate", truncateAt, "Cut the log at this fraction of its length");
    auto* tag = app.add_option("--unknown-tag", unknownTagAt, "Put an unknown record tag at this fraction");
    auto* marker = app.add_option("--bad-marker", badMarkerAt, "Break a record's start marker at this fraction");
    app.add_flag("--reversed-current", odd.reversedCurrent, "The battery counts discharge as positive");
    app.add_option("--zero-odometer", odd.zeroOdometerRecords, "The first N 'D' records hold odometer 0")
        ->check(CLI::NonNegativeNumber);
    // Read as text and converted later with strtof, so that nan and inf can be passed through.
    app.add_option("--odd-odometer", oddOdometer, "The first 'D' record holds this odometer (nan, inf, 3.4e38 ...)");
    app.add_flag("--clock-stands", odd.clockStands, "Every record stamped with the start time");
    // With the three damage options mutually exclusive, the if/else chain that picks the damage
    // kind never has to rank them.
    cut->excludes(tag, marker);
    tag->excludes(marker);
    // The macro returns from main on a parse error or a help request. Everything below can rely on
    // the ranges and exclusions declared above.
    CLI11_PARSE(app, argc, argv);

    if (!sampleTimesDir.empty()) {
        const std::string error = setSampleTimes(sampleTimesDir);
        if (!error.empty()) {
            std::cerr << error << '\n';
            return 1;
        }
        return 0;
    }
    if (!stickDir.empty()) {
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, and a folder
        // that already exists is no error. The result is examined below, where writeStick runs
        // only if ec is clear.
        std::filesystem::create_directories(stickDir, ec);
        stick.dir = stickDir;
        // Model and seed are shared with the single-log mode and copied by hand. The stick's own
        // options were bound directly to its fields, and options such as --vin or --start have no
        // effect here.
        stick.model = model;
        stick.seed = seed;
        const std::string error = ec ? "cannot create " + stickDir + ": " + ec.message() : writeStick(stick);
        if (!error.empty()) {
            std::cerr << error << '\n';
            return 1;
        }
        return 0;
    }
    if (!samplesDir.empty()) {
        const std::string error = writeSampleSet(samplesDir);
        if (!error.empty()) {
            std::cerr << error << '\n';
            return 1;
        }
        for (const SampleLog& s : sampleSet()) std::cout << s.fileName << "  " << s.description << '\n';
        return 0;
    }
    // The option is not marked as required in the parser because the directory modes work without
    // it, so its absence is caught here.
    if (output.empty()) {
        std::cerr << "give --output FILE or --samples DIR\n" << app.help();
        return 2;
    }

    const RideKind kind = kindText == "charge" ? RideKind::Charge : RideKind::Drive;
    // Starts from the defaults for this model and kind. The plain assignments below replace them
    // even with an option's own default, such as 4 drive-controller records per second. The
    // assignments behind a condition keep the typical value unless the user gave one.
    GeneratorOptions o = typicalOptions(model, kind);
    o.durationSeconds = duration;
    o.targetBytes = size;
    o.dmcRecordsPerSecond = dmcRate;
    o.moduleMonitors = modules;
    o.chargerRecords = chargerText == "always"  ? ChargerRecords::Always
                       : chargerText == "never" ? ChargerRecords::Never
                                                : ChargerRecords::Auto;
    o.oldFaultLayout = oldFaultLayout;
    o.capabilitiesRecord = !noCapabilities;
    // 17 sets both flags, 15 only the rpm word, and 13 neither, which dmcPayloadSize turns back
    // into the same length. 0 means not given and keeps the model's usual layout.
    if (dmcLength != 0) {
        o.dmcExtended = dmcLength == 17;
        o.dmcWord13 = dmcLength != 13;
    }
    if (noTemperatureOffset) o.temperatureOffset.reset();
    // 1000 cannot come from the user, since the range check stops at 127, so an explicit offset of
    // 0 is still honoured. That same check makes the value fit in eight signed bits.
    if (temperatureOffset != 1000) o.temperatureOffset = static_cast<std::int8_t>(temperatureOffset);
    if (!vin.empty()) o.vin = vin;
    const auto start = parseLogDateTime(startText);
    if (!start) {
        std::cerr << "--start: expected YYYY-MM-DD HH:MM:SS in 2000 to 2099\n";
        return 2;
    }
    o.start = *start;
    if (startSoc >= 0.0) o.startSoc = startSoc;
    // Copies the whole struct, so the odometer override has to come after it or it would be
    // overwritten.
    o.odd = odd;
    if (!oddOdometer.empty()) o.odd.odometerOnce = std::strtof(oddOdometer.c_str(), nullptr);
    o.seed = seed;
    // Tests whether the option appeared on the command line, not its value, so a fraction of 0
    // still counts as a request for damage.
    if (*cut) {
        o.damage = DamageKind::Truncate;
        o.damageAt = truncateAt;
    } else if (*tag) {
        o.damage = DamageKind::UnknownTag;
        o.damageAt = unknownTagAt;
    } else if (*marker) {
        o.damage = DamageKind::BadMarker;
        o.damageAt = badMarkerAt;
    }

    // Must come before the output is opened, because opening truncates, and rejected options would
    // otherwise wipe an existing log.
    const std::string error = validateOptions(o);
    if (!error.empty()) {
        std::cerr << error << '\n';
        return 2;
    }
    // Binary mode keeps bytes that happen to equal a newline from being expanded on Windows, which
    // would shift the records after them.
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::cerr << "cannot create " << output << '\n';
        return 1;
    }
    TruthFigures truth;
    const GenerationSummary s = generateLog(o, file, truthFile.empty() ? nullptr : &truth);
    // Closing before the check flushes buffered data, so a late write failure such as a full disk
    // shows up in the stream state.
    file.close();
    if (!s.ok || !file) {
        std::cerr << "cannot write " << output << '\n';
        return 1;
    }
    if (!truthFile.empty()) {
        // Reached only once the log has been written in full, so a failed log leaves no new truth
        // file beside it.
        std::ofstream json(truthFile, std::ios::binary | std::ios::trunc);
        json << truthJson(truth);
        json.close();
        if (!json) {
            std::cerr << "cannot write " << truthFile << '\n';
            return 1;
        }
    }
    std::cout << output << ": " << s.bytesWritten << " bytes, " << s.seconds << " s, " << s.dmcRecords << " D, "
              << s.bmsRecords << " B, " << s.faultRecords << " F, " << s.aimRecords << " E, " << s.pmsRecords << " M\n";
    return 0;
}
