/*
 * Holds the title texts of the row: two ready-made lines for the fixed and charger columns, and a
 * table of single titles for the module monitors, whose column count varies. The include is needed
 * for linking, because a const at namespace scope is local to its file unless an earlier extern
 * declaration, here the header's, says otherwise. Adjacent literals are joined with nothing
 * between them, so each piece but the last must end in its own comma. Neither line begins or ends
 * with a comma, and a new title needs its value at the same place in the matching column writer.
 */
#include "core/csv/column_titles.hpp"

namespace strovik {

// Exact texts: note the blank that begins " Odometer (miles)".
const std::string_view fullHeader =
    "Vin Number,Timestamp,Fault?,Fault List,Status,MC Fault,Fault Description,VCU +12V,VCU +5V,"
    "Thermistor Vref (V),Ambient Temperature(C),Dash Current(A),Charger Current(A),Motor Fan Current (A),"
    "VCU Temperature(C),Speed (MPH),Motor RPM,Estimated Range(mi),Motor Controller Temperature (C),"
    "Motor Temperature (C),Motor Voltage (Vrms),Motor Current (Arms),Motor Power (I*V in kW),"
    "Accelerator Position (%), Odometer (miles),Trip Miles,Korvel Min SOC(%),BQ116 Min SOC(%),BMS Mode,"
    "Charge Stage,BMS Faults,Debug 1,Debug 2,Battery Voltage (V),Battery Current (A),C-Rate,"
    "Battery Power (kW),Total Energy (kWh),Total Regen Energy (kWh),Max Discharge Current (A),"
    "Max Regen Current (A),Battery Contactor,Discharge Contactor,Charge Contactor,Insulation Measurement,"
    "Charge Current Setpoint (A),Charge Voltage Setpoint (V),End of Charge?,Inter Balance Request Number,"
    "Battery Max. Temperature (C),Battery Min. Temperature (C),High Cell Num,Low Cell Num,High Cell Volts,"
    "Low Cell Volts,Cell Imbalance (mV),Module Interbalance Active,BMS Firmware Rev,BMS Hardware Rev,"
    "High Voltage?,BMS Customer Code,Module Intrabalance Active,Module Exists,Insulation Resistance (kOhm)";

// Exact texts: " AIM Status Active Items" and " Eltek Charger Error List" begin
// with a blank.
const std::string_view aimHeader =
    "AIM LCD Speed,AIM Gear Selected,AIM Status Bits, AIM Status Active Items,AIM Charger Errors,"
    "AIM J1772 Charging State,AIM EVSE Current Capacity (A),AIM Isolation Impedance (Ohm),"
    "Eltek Charger Status,Eltek Charger Mains Current (A),Eltek Charger DC Current (A),"
    "Eltek Charger DC Voltage (V),Eltek Charger Mains Frequency (Hz),Eltek Charger Primary Temperature (C),"
    "Eltek Charger Secondary Temperature (C),Eltek Charger Mains Voltage (V),Eltek Charger Max Power (kW),"
    "Eltek Charger Available Power (kW),Eltek Charger Errors (Byte 2 - 0), Eltek Charger Error List";

// Position is what ties a title to its values: entry 1, "RS-485 Voltage (V)", belongs to attribute
// 1 of the module cells, where 3300 millivolts are shown as volts. The size is fixed at 25, so an
// extra entry does not compile, but a dropped one does: the later titles move up by one and the
// last is left empty.
const std::array<std::string_view, 25> bpmModHeader = {
    "Firmware Version",          "RS-485 Voltage (V)",
    "Fan Current (mA)",          "Heater Enable Desired Bits",
    "Heater Enable Actual Bits", "Heater Voltage (V)",
    "Heater Current (mA)",       "Temperature Reference (C)",
    "Relative Humidity (%)",     "Fan Enabled",
    "bpm Comm Status",           "bq116 Fet Status",
    "bq116 Safety Status",       "bq116 Permanent Fail Status",
    "bq116 Charge Status",       "bq116 Number Of Rebuilds",
    "bq116 Safety Flags",        "bq116 System Flags",
    "bq116 Internal Flags 1",    "bq116 Internal Flags 2",
    "BPM System Flags",          "Heater Voltage Bad Bits",
    "Heater Current Bad Bits",   "Heater Resistance Bad Bits",
    "Heater Error Count",
};

}  // namespace strovik
