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

void writeDmcColumns(std::string& out, const DmcInfo& dmc, float tripStartOdometer) {
    // Written at every row: the first seven cells, all small integers or
    // their tenths, are put together in a local buffer and appended at once.
    std::array<char, 7 * 8 + kDecimalRoom> cells;
    char* at = cells.data();
    const auto cell = [&](std::int32_t value, int decimals, int width) {
        at = writeDecimal(at, value, decimals, width);
        *at++ = ',';
    };
    cell(dmc.speed, 1, 4);  // speed / 10.0, "%4.1f"
    cell(dmc.motorRpm, 0, 0);
    cell(dmc.estimatedRange, 1, 5);  // estimatedRange / 10.0, "%5.1f"
    cell(dmc.controllerTemperature, 0, 0);
    cell(dmc.motorTemperature, 0, 0);
    cell(dmc.motorVoltage, 0, 0);
    cell(dmc.motorCurrent, 0, 0);
    out.append(cells.data(), static_cast<std::size_t>(at - cells.data()));

    // Multiplied as doubles, so a zero on one side and a negative value on
    // the other gives negative zero, which prints as "-0.00".
    const double motorPower = static_cast<double>(dmc.motorCurrent) * static_cast<double>(dmc.motorVoltage) * 0.001;
    appendFixedCell(out, motorPower, 6, 2);

    appendIntCell(out, dmc.acceleratorPosition);
    appendFixedCell(out, dmc.odometer, 12, 2);

    // Also false when either value is NaN.
    if (tripStartOdometer < dmc.odometer) {
        appendFixedCell(out, static_cast<double>(dmc.odometer) - static_cast<double>(tripStartOdometer), 12, 2);
    } else {
        out.append("0.0,");
    }
}

}  // namespace strovik
