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
    appendDecimal(out, dmc.speed, 1, 4);  // speed / 10.0, "%4.1f"
    out.push_back(',');
    appendIntCell(out, dmc.motorRpm);
    appendDecimal(out, dmc.estimatedRange, 1, 5);  // estimatedRange / 10.0, "%5.1f"
    out.push_back(',');
    appendIntCell(out, dmc.controllerTemperature);
    appendIntCell(out, dmc.motorTemperature);
    appendIntCell(out, dmc.motorVoltage);
    appendIntCell(out, dmc.motorCurrent);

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
