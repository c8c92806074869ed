#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/csv/column_groups.hpp"
#include "core/csv/fixed_point_cells.hpp"

namespace strovik {

namespace {

// The motion and power runs written at `at`; each needs room for its
// cells and a double's text.
constexpr std::size_t kRunRoom = 4 * 8 + kFixedRoom;

char* writeMotionCells(char* at, const DmcInfo& dmc) {
    at = putDecimal<1>(at, dmc.speed, 4);  // speed / 10.0, "%4.1f"
    *at++ = ',';
    at = putDecimal<0>(at, dmc.motorRpm, 0);
    *at++ = ',';
    return at;
}

char* writePowerCells(char* at, const DmcInfo& dmc) {
    at = putDecimal<0>(at, dmc.motorVoltage, 0);
    *at++ = ',';
    at = putDecimal<0>(at, dmc.motorCurrent, 0);
    *at++ = ',';
    // Multiplied as doubles, so a zero on one side and a negative value on
    // the other gives negative zero, which prints as "-0.00".
    const double motorPower = static_cast<double>(dmc.motorCurrent) * static_cast<double>(dmc.motorVoltage) * 0.001;
    at = putFixed<2>(at, motorPower, 6);
    *at++ = ',';
    at = putDecimal<0>(at, dmc.acceleratorPosition, 0);
    *at++ = ',';
    return at;
}

char* copyRun(char* at, std::string_view run) {
    std::memcpy(at, run.data(), run.size());
    return at + run.size();
}

}  // namespace

// The cells of the group go out in four runs by how often they change in a
// ride; small integers and their tenths are put together in a local buffer
// and appended at once.
void writeDmcMotionColumns(std::string& out, const DmcInfo& dmc) {
    std::array<char, kRunRoom> cells;
    const char* end = writeMotionCells(cells.data(), dmc);
    out.append(cells.data(), static_cast<std::size_t>(end - cells.data()));
}

void writeDmcRangeColumns(std::string& out, const DmcInfo& dmc) {
    std::array<char, 3 * 8 + kDecimalRoom> cells;
    char* at = putDecimal<1>(cells.data(), dmc.estimatedRange, 5);  // estimatedRange / 10.0, "%5.1f"
    *at++ = ',';
    at = putDecimal<0>(at, dmc.controllerTemperature, 0);
    *at++ = ',';
    at = putDecimal<0>(at, dmc.motorTemperature, 0);
    *at++ = ',';
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
}

void writeDmcPowerColumns(std::string& out, const DmcInfo& dmc) {
    std::array<char, kRunRoom> cells;
    const char* end = writePowerCells(cells.data(), dmc);
    out.append(cells.data(), static_cast<std::size_t>(end - cells.data()));
}

void writeDmcOdometerColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer) {
    std::array<char, 2 * kFixedRoom + 8> cells;
    char* at = putFixed<2>(cells.data(), dmc.odometer, 12);
    *at++ = ',';
    // Also false when either value is NaN.
    if (tripStartOdometer < dmc.odometer) {
        at = putFixed<2>(at, static_cast<double>(dmc.odometer) - static_cast<double>(tripStartOdometer), 12);
        *at++ = ',';
    } else {
        std::memcpy(at, "0.0,", 4);
        at += 4;
    }
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
}

void writeDmcColumns(std::string& out, const DmcInfo& dmc, std::string_view rangeRun, std::string_view odometerRun) {
    // Range (three short cells) and odometer (two fixed-point cells of a
    // float, 45 characters at most each) are far shorter than the room.
    std::array<char, 2 * kRunRoom + 256> cells;
    if (rangeRun.size() + odometerRun.size() > 256) {
        writeDmcMotionColumns(out, dmc);
        out.append(rangeRun);
        writeDmcPowerColumns(out, dmc);
        out.append(odometerRun);
        return;
    }
    char* at = writeMotionCells(cells.data(), dmc);
    at = copyRun(at, rangeRun);
    at = writePowerCells(at, dmc);
    at = copyRun(at, odometerRun);
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
}

void writeDmcColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer) {
    writeDmcMotionColumns(out, dmc);
    writeDmcRangeColumns(out, dmc);
    writeDmcPowerColumns(out, dmc);
    writeDmcOdometerColumns(out, dmc, tripStartOdometer);
}

}  // namespace strovik
