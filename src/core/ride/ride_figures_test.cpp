// The figures of a ride and of a charge: from the clock (each second with
// rows once, at the mean of its rows), never from a cell of a record the
// log had not delivered, and agreeing with what the generator simulated.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/app/folder_scan.hpp"
#include "core/columns/column_model.hpp"
#include "core/columns/time_stamp.hpp"
#include "core/log/records.hpp"
#include "core/format/fixed_text.hpp"
#include "core/ride/ride_book.hpp"
#include "core/ride/ride_reader.hpp"
#include "core/ride/second_means.hpp"
#include "log_generator.hpp"
#include "testing/csv_numbers.hpp"
#include "testing/fake_ui_port.hpp"
#include "testing/file_times.hpp"
#include "testing/log_builder.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::ride {
namespace {

// The faults as "Fault Description" lists them.
std::vector<std::string> texts(const std::vector<FaultName>& faults) {
    std::vector<std::string> out;
    for (const FaultName& f : faults) out.push_back(f.text());
    return out;
}

using testing::LogBuilder;
using testing::Payload;
using testing::RecordTime;

TEST(SecondMeans, EachSecondIsTheMeanOfItsRowsThatHoldAValue) {
    SecondMeans seconds(2);
    std::vector<std::tuple<std::int64_t, std::uint32_t, std::optional<double>, std::optional<double>>> got;
    auto take = [&] {
        const SecondMeans::Second& s = seconds.finished();
        got.emplace_back(s.second, s.rows, s.quantities[0].mean(), s.quantities[1].mean());
    };
    struct Row {
        std::int64_t second;
        std::optional<double> a, b;
    };
    for (const Row& r : {Row{10, 1.0, {}}, Row{10, 3.0, 7.0}, Row{10, {}, {}}, Row{11, 4.0, {}}, Row{13, {}, {}},
                         Row{13, 2.0, 1.0}, Row{13, 4.0, 2.0}}) {
        if (seconds.row(r.second)) take();
        if (r.a) seconds.add(0, *r.a);
        if (r.b) seconds.add(1, *r.b);
    }
    if (seconds.finish()) take();
    EXPECT_FALSE(seconds.finish());
    using T = decltype(got)::value_type;
    EXPECT_EQ(got, (std::vector<T>{T{10, 3, 2.0, 7.0}, T{11, 1, 4.0, std::nullopt}, T{13, 3, 3.0, 1.5}}));
}

// A model-0 log built record by record: 13-byte drive-controller records,
// separate fault records, battery volts in units of 2 V.
class BuiltLog {
public:
    BuiltLog() { log_.capabilities(CAP_SEPARATE_FAULT_RECORD.mask, 0, 0, at(0)).firmware(0, at(0)); }

    static RecordTime at(int second) {
        RecordTime t;
        t.hour = 10 + second / 3600;
        t.minute = second / 60 % 60;
        t.second = second % 60;
        return t;
    }
    BuiltLog& dmc(int second, double mph, double odometer) {
        log_.record('D',
                    Payload(13)
                        .be16(0, static_cast<std::uint16_t>(std::lround(mph * 10)))
                        .u8(2, 30)
                        .u8(3, 35)
                        .f32(9, static_cast<float>(odometer)),
                    at(second));
        return *this;
    }
    BuiltLog& bms(int second, int soc, int amps, int lowMillivolts = 3600) {
        log_.record('B',
                    Payload(184)
                        .u8(8, static_cast<std::uint8_t>(soc))
                        .u8(16, 50)  // 100 V
                        .le16(17, static_cast<std::uint16_t>(amps + 32768))
                        .u8(32, 60)  // 20 C
                        .le16(36, 3650)
                        .le16(38, static_cast<std::uint16_t>(lowMillivolts)),
                    at(second));
        return *this;
    }
    // The fault "AC Not Connected In Charge Mode", or none.
    BuiltLog& fault(int second, bool on) {
        log_.record('F', Payload(35).u8(6, on ? 0x01 : 0x00).u8(10, 143).u8(34, 120), at(second));
        return *this;
    }
    std::filesystem::path write(const testing::TempFolder& folder, const std::string& name) const {
        log_.writeTo(folder / name);
        return folder / name;
    }

private:
    LogBuilder log_;
};

const std::string kAcFault = "CONNECT AC POWER : AC Not Connected In Charge Mode";

// Three minutes of a fault whose record the log clears in one row of
// every second (a drive-controller record right after a battery record),
// with a power of 2 kW from four rows a second.
BuiltLog threeMinutesOfOneFault(double mph) {
    BuiltLog log;
    double odometer = 100.0;
    log.dmc(0, 0.0, odometer).dmc(0, 0.0, odometer);  // before any battery or fault record
    for (int s = 1; s <= 180; ++s) {
        odometer += mph / 3600.0;
        log.dmc(s, mph, odometer).bms(s, 70 - s / 60, -20, 3600 - s).dmc(s, mph, odometer);
        log.fault(s, true).dmc(s, mph, odometer).dmc(s, mph, odometer);
    }
    log.fault(181, false).dmc(181, 0.0, odometer);
    return log;
}

TEST(RideFigures, NoFigureOrPointFromARowWithoutItsRecordAndOneEpisodeAcrossClearedRows) {
    testing::TempFolder folder;
    const LogToRead read{threeMinutesOfOneFault(36.0).write(folder, "00000001.DRV"), 0, 0};
    // Each column with the value its cells show in a row without its record,
    // and the breaks in its line: one wherever the fault record was cleared
    // (once a second from the second second on).
    struct Plotted {
        std::string title;
        double zero;
        std::size_t breaks;
    };
    const std::vector<Plotted> zeros = {{"Korvel Min SOC(%)", 0.0, 0},
                                        {"Low Cell Volts", 0.0, 0},
                                        {"VCU +12V", 0.0, 179},
                                        {"VCU Temperature(C)", -271.3, 179}};
    std::vector<std::string> titles;
    for (const Plotted& z : zeros) titles.push_back(z.title);
    const RideData ride = readRide(read, titles);
    const RideSummary& s = ride.summary;
    EXPECT_EQ(s.rows, 2u + 180u * 4u + 1u);
    // The two rows before the first battery record show zeros: no value.
    EXPECT_EQ(s.socStart, "70");
    EXPECT_EQ(s.socEnd, "67");
    EXPECT_EQ(s.minCell, "3.420");
    EXPECT_EQ(s.maxBatteryTemp, "20");
    ASSERT_EQ(ride.series.size(), zeros.size());
    for (std::size_t i = 0; i < zeros.size(); ++i) {
        const Series& series = ride.series[i];
        SCOPED_TRACE(series.title);
        ASSERT_TRUE(series.exact.has_value());
        ASSERT_FALSE(series.exact->empty());
        EXPECT_GE(series.exact->front().time, *columns::timestampSeconds("2012-05-03 10:00:01"));
        for (const SeriesPoint& p : *series.exact) EXPECT_NE(fixedText(p.value, 1), fixedText(zeros[i].zero, 1));
        for (const Bucket& b : series.buckets) EXPECT_GT(b.min, zeros[i].zero + 1.0);
        EXPECT_EQ(
            std::count_if(series.exact->begin(), series.exact->end(), [](const SeriesPoint& p) { return p.afterGap; }),
            static_cast<std::ptrdiff_t>(zeros[i].breaks));
    }
    // A fault record on three rows of every second, cleared on the fourth:
    // one episode, from its first row to its last.
    ASSERT_EQ(texts(ride.episodes.faults), std::vector<std::string>{kAcFault});
    ASSERT_EQ(ride.episodes.episodes.size(), 1u);
    EXPECT_EQ(ride.episodes.episodes[0].firstTimestamp, "2012-05-03 10:00:01");
    EXPECT_EQ(ride.episodes.episodes[0].lastTimestamp, "2012-05-03 10:03:00");
    EXPECT_EQ(ride.episodes.episodes[0].firstRow, 4u);
    EXPECT_EQ(ride.episodes.episodes[0].lastRow, 2u + 180u * 4u - 1u);
    // 2 kW over the 181 seconds with a battery record, whatever the rows
    // per second (the CSV's running total counts every row as a second:
    // four times as much).
    EXPECT_EQ(s.energy, "0.101");
    EXPECT_EQ(s.regen, "0.000");
    EXPECT_EQ(s.distance, "1.80");
    EXPECT_EQ(s.efficiency, "56");
    EXPECT_EQ(s.averageSpeed, "36.0");
}

TEST(RideFigures, AverageSpeedWeighsEachRowByItsSecond) {
    struct Case {
        std::vector<std::pair<int, double>> rows;  // second, speed
        std::string average;
    };
    for (const Case& c : {
             // One row at 10, then three at 40: 25, not the rows' 32.5.
             Case{{{0, 10.0}, {1, 40.0}, {1, 40.0}, {1, 40.0}}, "25.0"},
             // Standing rows do not count; the moving one of a second weighs a third.
             Case{{{0, 0.0}, {0, 0.0}, {0, 30.0}, {1, 60.0}}, "52.5"},
             Case{{{0, 0.0}, {1, 0.0}}, ""},
         }) {
        BuiltLog log;
        for (const auto& [second, mph] : c.rows) log.dmc(second, mph, 10.0);
        testing::TempFolder folder;
        const RideData ride = readRide({log.write(folder, "00000001.DRV"), 0, 0}, {});
        EXPECT_EQ(ride.summary.averageSpeed, c.average);
        EXPECT_EQ(ride.summary.energy, "");  // no battery record: no energy, not 0
        EXPECT_EQ(ride.summary.socStart, "");
    }
}

TEST(RideFigures, AChargeTellsWhatWentIntoTheBattery) {
    BuiltLog log;
    log.dmc(0, 0.0, 500.0).bms(0, 30, -2).dmc(0, 0.0, 500.0);  // before the plug: 0.2 kW out
    for (int s = 1; s <= 900; ++s) {
        const int soc = 30 + s / 36;  // 25 points by the end
        log.bms(s, soc, s % 2 == 0 ? 10 : 12, 3300 + s / 10).dmc(s, 0.0, 500.0).dmc(s, 0.0, 500.0);
        if (s % 3 == 0) log.dmc(s, 0.0, 500.0);  // a third row in some seconds
    }
    testing::TempFolder folder;
    const RideData ride = readRide({log.write(folder, "00000002.CHG"), 0, 0}, {});
    const RideSummary s = figuresOf(ride.summary, RideKind::Charge);
    EXPECT_EQ(s.socStart, "30");
    EXPECT_EQ(s.socEnd, "55");
    EXPECT_EQ(s.chargeSeconds, "900");
    EXPECT_EQ(s.chargeAh, "2.75");  // 11 A for 900 s
    EXPECT_EQ(s.energyCharged, "0.275");
    EXPECT_EQ(s.peakChargePower, "1.20");
    EXPECT_EQ(s.capacityEstimate, "11.0");
    EXPECT_EQ(s.minCellAtEnd, "3.390");
    EXPECT_EQ(s.endImbalance, "260");
    EXPECT_EQ(s.distance + s.topSpeed + s.energy + s.regen + s.efficiency + s.minCell, "");
    // The ride's figures of the same log: the charge is not regeneration.
    const RideSummary asRide = figuresOf(ride.summary, RideKind::Ride);
    EXPECT_EQ(asRide.energyCharged + asRide.chargeAh + asRide.capacityEstimate, "");
}

TEST(RideBook, TheVinIsTheOneTheConversionUsesAndTheTableIsUtf8) {
    struct Case {
        std::string name;
        std::string vin;      // the 'V' record's text
        std::string bookVin;  // the table's cell
    };
    const std::vector<Case> cases = {
        {"00000001.DRV", "SHORT\x01\x7F", ""},  // not 17 characters: the conversion ignores it
        {"00000002.DRV", "1ZVT\xE9ST000000000\x01", "1ZVT\xC3\xA9ST000000000\x01"},  // Windows-1252 into UTF-8
        {"00000003.DRV", "", ""},
    };
    testing::TempFolder folder;
    int minute = 0;
    for (const Case& c : cases) {
        LogBuilder log;
        log.capabilities(static_cast<std::uint8_t>(CAP_VIN_RECORD.mask | CAP_SEPARATE_FAULT_RECORD.mask), 0, 0)
            .vin(c.vin)
            .firmware(0)
            .record('D', Payload(13));
        log.writeTo(folder / c.name);
        testing::setModificationTime(folder / c.name, {2014, 7, 1, 10, minute++, 0});
    }
    AppState state;
    testing::FakeUiPort port;
    ASSERT_EQ(scanLogFolder(state, folder.path(), port), ScanOutcome::Scanned);
    const std::vector<BookLog> logs = planBook(state);
    ASSERT_EQ(logs.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(logs[i].fileName, cases[i].name);
        EXPECT_EQ(logs[i].vin, cases[i].bookVin.empty() ? "" : cases[i].vin);
        RideSummary summary;
        summary.rows = 1;
        const std::string line = bookLine(logs[i], summary);
        // No faults, the VIN, model 0, the result.
        EXPECT_TRUE(line.ends_with(",," + cases[i].bookVin + ",0,ok\r\n")) << line;
    }
}

// --- Against the generator's own simulation --------------------------------

struct Truthful {
    int model;
    loggen::RideKind kind;
    int rate;  // drive-controller records per second
    double seconds;
};

double figure(const std::string& text) {
    const std::optional<double> v = testing::cellNumber(text);
    EXPECT_TRUE(v.has_value()) << "'" << text << "'";
    return v.value_or(-1.0);
}

// Within 1 %, or half a unit of the last decimal the text shows.
void expectNear(const std::string& text, double truth, double halfUnit, const char* what) {
    EXPECT_NEAR(figure(text), truth, std::max(std::abs(truth) * 0.01, halfUnit)) << what;
}

std::string whole(const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); }
std::string millivoltsAsVolts(const std::optional<int>& mv) { return mv ? fixedText(*mv / 1000.0, 3) : ""; }

TEST(RideFigures, AgreeWithWhatTheGeneratorSimulated) {
    using loggen::RideKind;
    for (const Truthful& t : {
             // A ride's battery record comes once a second, a sample of a
             // power that moves within the second: an hour evens it out to
             // well within 1 % (a quarter of an hour, to about 0.5 %).
             Truthful{0, RideKind::Drive, 4, 3600},
             Truthful{1, RideKind::Drive, 4, 3600},
             Truthful{2, RideKind::Drive, 4, 3600},
             Truthful{0, RideKind::Drive, 10, 1800},
             Truthful{1, RideKind::Drive, 10, 1800},
             Truthful{2, RideKind::Drive, 10, 1800},
             Truthful{0, RideKind::Drive, 1, 3600},
             Truthful{1, RideKind::Drive, 1, 3600},
             Truthful{2, RideKind::Drive, 1, 600},
             Truthful{0, RideKind::Charge, 4, 1800},
             Truthful{1, RideKind::Charge, 4, 1800},
             Truthful{2, RideKind::Charge, 4, 2700},
             Truthful{1, RideKind::Charge, 1, 1800},
             Truthful{0, RideKind::Charge, 10, 1800},
             Truthful{2, RideKind::Charge, 1, 2700},
         }) {
        const bool isRide = t.kind == RideKind::Drive;
        SCOPED_TRACE("model " + std::to_string(t.model) + (isRide ? " ride" : " charge") + ", " +
                     std::to_string(t.rate) + " rows a second");
        loggen::GeneratorOptions o = loggen::typicalOptions(t.model, t.kind);
        o.durationSeconds = t.seconds;
        o.dmcRecordsPerSecond = t.rate;
        o.seed = 7 + static_cast<std::uint64_t>(t.model);
        if (!isRide) o.startSoc = 30.0;
        testing::TempFolder folder;
        loggen::TruthFigures truth;
        {
            std::ofstream out(folder / "LOG.DRV", std::ios::binary);
            ASSERT_TRUE(loggen::generateLog(o, out, &truth).ok);
        }
        const RideData data = readRide({folder / "LOG.DRV", t.model, 0}, {});
        ASSERT_EQ(data.summary.end, LogOutcome::Ok);
        const RideSummary s = figuresOf(data.summary, isRide ? ride::RideKind::Ride : ride::RideKind::Charge);

        EXPECT_EQ(s.socStart, whole(truth.socStart));
        EXPECT_EQ(s.socEnd, whole(truth.socEnd));
        EXPECT_EQ(s.maxBatteryTemp, whole(truth.maxBatteryTempC));
        if (isRide) {
            EXPECT_EQ(s.distance, fixedText(truth.distanceMiles, 2));
            EXPECT_EQ(s.topSpeed, fixedText(truth.topSpeedMph, 1));
            EXPECT_EQ(s.maxMotorTemp, whole(truth.maxMotorTempC));
            EXPECT_EQ(s.maxControllerTemp, whole(truth.maxControllerTempC));
            EXPECT_EQ(s.minCell, millivoltsAsVolts(truth.minCellMillivolts));
            EXPECT_EQ(s.maxImbalance, whole(truth.maxImbalanceMillivolts));
            expectNear(s.energy, truth.energyUsedKwh, 0.0005, "energy used");
            // The first row of a second still shows the battery record of the
            // second before: split by the second's mean, a second of braking
            // after one of riding lost regeneration (1.5 to 6 % at four and
            // ten rows a second, some 13 % against the energy as it flowed);
            // split row by row it keeps it. What is left is the log's: one
            // battery record a second samples a power that turns within the
            // second (1.1 to 2.4 % measured, either way).
            expectNear(s.regen, truth.energyTakenKwh, truth.energyTakenKwh * 0.03, "regen");
            expectNear(s.averageSpeed, truth.averageSpeedMph().value_or(0.0), 0.05, "average speed");
            ASSERT_TRUE(truth.efficiencyWhPerMile().has_value());
            expectNear(s.efficiency, *truth.efficiencyWhPerMile(), 0.5, "efficiency");
            // What a bike like this uses on the road.
            EXPECT_GT(*truth.efficiencyWhPerMile(), 80.0);
            EXPECT_LT(*truth.efficiencyWhPerMile(), 200.0);
        } else {
            expectNear(s.energyCharged, truth.energyTakenKwh, 0.0005, "energy charged");
            expectNear(s.chargeAh, truth.chargeAh, 0.005, "charge");
            expectNear(s.chargeSeconds, static_cast<double>(truth.chargeSeconds), 0.5, "charge time");
            expectNear(s.peakChargePower, truth.peakChargeKw.value_or(0.0), 0.0051, "peak charge power");
            ASSERT_TRUE(truth.capacityAh().has_value());
            expectNear(s.capacityEstimate, *truth.capacityAh(), 0.05, "capacity");
            EXPECT_EQ(s.minCellAtEnd, millivoltsAsVolts(truth.endMinCellMillivolts));
            EXPECT_EQ(s.endImbalance, whole(truth.endImbalanceMillivolts));
            EXPECT_EQ(s.maxChargerTemp, whole(truth.maxChargerTempC));
        }
    }
}

}  // namespace
}  // namespace strovik::ride
