#include <array>
#include <cstdint>

#include "core/csv/column_groups.hpp"
#include "core/csv/number_format.hpp"

namespace strovik {

namespace {

void appendIntCell(std::string& out, long long value) {
    appendInt(out, value);
    out.push_back(',');
}

void appendFixedCell(std::string& out, double value, int width, int precision) {
    appendFixed(out, value, width, precision);
    out.push_back(',');
}

}  // namespace

// The cells of the group go out in four runs by how often they change in a
// ride; small integers and their tenths are put together in a local buffer
// and appended at once.
void writeDmcMotionColumns(std::string& out, const DmcInfo& dmc) {
    std::array<char, 2 * 8 + kDecimalRoom> cells;
    char* at = writeDecimal(cells.data(), dmc.speed, 1, 4);  // speed / 10.0, "%4.1f"
    *at++ = ',';
    at = writeDecimal(at, dmc.motorRpm, 0, 0);
    *at++ = ',';
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
}

void writeDmcRangeColumns(std::string& out, const DmcInfo& dmc) {
    std::array<char, 3 * 8 + kDecimalRoom> cells;
    char* at = writeDecimal(cells.data(), dmc.estimatedRange, 1, 5);  // estimatedRange / 10.0, "%5.1f"
    *at++ = ',';
    at = writeDecimal(at, dmc.controllerTemperature, 0, 0);
    *at++ = ',';
    at = writeDecimal(at, dmc.motorTemperature, 0, 0);
    *at++ = ',';
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));
}

void writeDmcPowerColumns(std::string& out, const DmcInfo& dmc) {
    std::array<char, 2 * 8 + kDecimalRoom> cells;
    char* at = writeDecimal(cells.data(), dmc.motorVoltage, 0, 0);
    *at++ = ',';
    at = writeDecimal(at, dmc.motorCurrent, 0, 0);
    *at++ = ',';
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));

    // Multiplied as doubles, so a zero on one side and a negative value on
    // the other gives negative zero, which prints as "-0.00".
    const double motorPower = static_cast<double>(dmc.motorCurrent) * static_cast<double>(dmc.motorVoltage) * 0.001;
    appendFixedCell(out, motorPower, 6, 2);

    appendIntCell(out, dmc.acceleratorPosition);
}

void writeDmcOdometerColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer) {
    appendFixedCell(out, dmc.odometer, 12, 2);

    // Also false when either value is NaN.
    if (tripStartOdometer < dmc.odometer) {
        appendFixedCell(out, static_cast<double>(dmc.odometer) - static_cast<double>(tripStartOdometer), 12, 2);
    } else {
        out.append("0.0,");
    }
}

void writeDmcColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer) {
    writeDmcMotionColumns(out, dmc);
    writeDmcRangeColumns(out, dmc);
    writeDmcPowerColumns(out, dmc);
    writeDmcOdometerColumns(out, dmc, tripStartOdometer);
}

}  // namespace strovik
