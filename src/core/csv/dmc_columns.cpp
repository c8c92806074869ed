/*
 * Formats the drive-controller cells of a CSV row in the order motion, range, power, odometer,
 * each cell ended by its dialect's separator. The helpers write into a local buffer and return the
 * position just past their text, where the next one goes on. The writer of the whole group makes
 * motion and power afresh and takes the range and odometer texts ready made, so a caller can keep
 * those between rows. The plain writer makes all four anew and appends them one by one.
 */
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/columns/trip_miles.hpp"
#include "core/csv/column_groups.hpp"
#include "core/csv/csv_dialect.hpp"
#include "core/format/fixed_point_cells.hpp"

namespace strovik {

namespace {

// The motion and power runs written at `at`; each needs room for its
// cells and a double's text.
constexpr std::size_t kRunRoom = 4 * 8 + kFixedRoom;

// Adds no terminator and checks no room; writeGroup compares the lengths of both runs with its
// buffer before it calls this.
char* copyRun(char* at, std::string_view run) {
    std::memcpy(at, run.data(), run.size());
    return at + run.size();
}

// The width of 4 is a minimum, not a limit: a speed of 5 gives " 0.5", 655 gives "65.5" and 65535
// gives "6553.5".
template <CsvDialect Dialect>
char* writeMotionCells(char* at, const DmcInfo& dmc) {
    constexpr char separator = kSeparatorOf<Dialect>;
    at = fixedPointFor<Dialect>(putDecimal<1>(at, dmc.speed, 4), 1);  // speed / 10.0, "%4.1f"
    *at++ = separator;
    at = putDecimal<0>(at, dmc.motorRpm, 0);
    *at++ = separator;
    return at;
}

template <CsvDialect Dialect>
char* writePowerCells(char* at, const DmcInfo& dmc) {
    constexpr char separator = kSeparatorOf<Dialect>;
    at = putDecimal<0>(at, dmc.motorVoltage, 0);
    *at++ = separator;
    at = putDecimal<0>(at, dmc.motorCurrent, 0);
    *at++ = separator;
    // Multiplied as doubles, so a zero on one side and a negative value on
    // the other gives negative zero, which prints as "-0.00".
    const double motorPower = static_cast<double>(dmc.motorCurrent) * static_cast<double>(dmc.motorVoltage) * 0.001;
    // Padded to six characters at least: 50 and -200 give "-10.00", 80 and 250 give " 20.00".
    at = pointedFor<Dialect>(putFixed<2>(at, motorPower, 6), 2);
    *at++ = separator;
    at = putDecimal<0>(at, dmc.acceleratorPosition, 0);
    *at++ = separator;
    return at;
}

// The text depends on the estimated range and the two temperatures, so a kept copy must be made
// again when one of them changes. A range of 1234 gives "123.4", and 0 gives "  0.0".
template <CsvDialect Dialect>
void writeRangeRun(std::string& out, const DmcInfo& dmc) {
    constexpr char separator = kSeparatorOf<Dialect>;
    std::array<char, 3 * 8 + kDecimalRoom> cells;
    char* at = fixedPointFor<Dialect>(putDecimal<1>(cells.data(), dmc.estimatedRange, 5), 1);  // "%5.1f" of / 10.0
    *at++ = separator;
    at = putDecimal<0>(at, dmc.controllerTemperature, 0);
    *at++ = separator;
    at = putDecimal<0>(at, dmc.motorTemperature, 0);
    *at++ = separator;
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
}

// Depends on the trip start as well as the odometer: a kept copy goes stale when either changes.
template <CsvDialect Dialect>
void writeOdometerRun(std::string& out, const DmcInfo& dmc, float tripStartOdometer) {
    constexpr char separator = kSeparatorOf<Dialect>;
    std::array<char, 2 * kFixedRoom + 8> cells;
    char* at = pointedFor<Dialect>(putFixed<2>(cells.data(), dmc.odometer, 12), 2);
    *at++ = separator;
    if (const std::optional<double> trip = tripMiles(dmc.odometer, tripStartOdometer)) {
        at = pointedFor<Dialect>(putFixed<2>(at, *trip, 12), 2);
    } else {
        // No trip value, as when the odometer is at or below the trip start or either is NaN: the
        // cell is a bare zero without the padding to 12. Three bytes are copied, which leaves out
        // the literal's terminator.
        std::memcpy(at, Dialect == CsvDialect::Comma ? "0.0" : "0,0", 3);
        at += 3;
    }
    *at++ = separator;
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
}

// The two given runs are copied as they are, so they must already be in Dialect and end with their
// separator. The buffer has kRunRoom each for motion and power, and 256 characters for the given
// runs together.
template <CsvDialect Dialect>
void writeGroup(std::string& out, const DmcInfo& dmc, std::string_view rangeRun, std::string_view odometerRun) {
    // Range (three short cells) and odometer (two fixed-point cells of a
    // float, 45 characters at most each) are far shorter than the room.
    std::array<char, 2 * kRunRoom + 256> cells;
    char* at = cells.data();
    // Longer runs would not fit the buffer, so they go straight to `out` between the parts made
    // here. The text is the same either way; a sum of exactly 256 still takes the single append
    // below.
    if (rangeRun.size() + odometerRun.size() > 256) {
        at = writeMotionCells<Dialect>(at, dmc);
        out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
        out.append(rangeRun);
        // Starts again at the front of the buffer, since the motion cells are already in `out`.
        at = writePowerCells<Dialect>(cells.data(), dmc);
        out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
        out.append(odometerRun);
        return;
    }
    at = writeMotionCells<Dialect>(at, dmc);
    at = copyRun(at, rangeRun);
    at = writePowerCells<Dialect>(at, dmc);
    at = copyRun(at, odometerRun);
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
}

}  // namespace

// The cells of the group go out in four runs by how often they change in a
// ride; small integers and their tenths are put together in a local buffer
// and appended at once.
void writeDmcMotionColumns(std::string& out, const DmcInfo& dmc) {
    std::array<char, kRunRoom> cells;
    const char* end = writeMotionCells<CsvDialect::Comma>(cells.data(), dmc);
    out.append(cells.data(), static_cast<std::size_t>(end - cells.data()));
}

template <CsvDialect Dialect>
void writeDmcRangeColumns(std::string& out, const DmcInfo& dmc) {
    writeRangeRun<Dialect>(out, dmc);
}
// The template bodies are visible only in this source file, so callers elsewhere link against
// these two instantiations. A further dialect needs its own line here and below.
template void writeDmcRangeColumns<CsvDialect::Comma>(std::string&, const DmcInfo&);
template void writeDmcRangeColumns<CsvDialect::Semicolon>(std::string&, const DmcInfo&);

void writeDmcPowerColumns(std::string& out, const DmcInfo& dmc) {
    std::array<char, kRunRoom> cells;
    const char* end = writePowerCells<CsvDialect::Comma>(cells.data(), dmc);
    out.append(cells.data(), static_cast<std::size_t>(end - cells.data()));
}

template <CsvDialect Dialect>
void writeDmcOdometerColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer) {
    writeOdometerRun<Dialect>(out, dmc, tripStartOdometer);
}
template void writeDmcOdometerColumns<CsvDialect::Comma>(std::string&, const DmcInfo&, float);
template void writeDmcOdometerColumns<CsvDialect::Semicolon>(std::string&, const DmcInfo&, float);

template <CsvDialect Dialect>
void writeDmcColumns(std::string& out, const DmcInfo& dmc, std::string_view rangeRun, std::string_view odometerRun) {
    writeGroup<Dialect>(out, dmc, rangeRun, odometerRun);
}
template void writeDmcColumns<CsvDialect::Comma>(std::string&, const DmcInfo&, std::string_view, std::string_view);
template void writeDmcColumns<CsvDialect::Semicolon>(std::string&, const DmcInfo&, std::string_view, std::string_view);

// Keeps nothing between calls. The order of the four calls is the column order and must stay that
// of writeGroup.
void writeDmcColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer) {
    writeDmcMotionColumns(out, dmc);
    writeDmcRangeColumns(out, dmc);
    writeDmcPowerColumns(out, dmc);
    writeDmcOdometerColumns(out, dmc, tripStartOdometer);
}

}  // namespace strovik
