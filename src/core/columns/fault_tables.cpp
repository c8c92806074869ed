/*
 * Builds one fault table per model at compile time and supplies the steps for matching a log row
 * against it. All three tables come from shared rows, with the display texts of models 1 and 2
 * rewritten from those of model 0. For a match, faultTableFor picks the table, bigToLittleEndian7
 * packs the seven fault bytes into a mask, and faultEntryMatches tests one entry against that mask
 * and the drive controller's code; the mask has to be packed first. Nothing here changes at run
 * time, and static assertions stop the build if a table breaks the matching rule.
 */
#include "core/columns/fault_tables.hpp"

#include <bit>
#include <cstddef>

namespace strovik {

namespace {

// A vehicle fault is one bit of the 64-bit fault mask.
constexpr std::uint64_t maskBit(int bit) { return std::uint64_t{1} << bit; }

// Every drive-controller entry carries the same fault number.
constexpr std::uint32_t kDmcFaultNumber = 82;

// A vehicle fault as model 0 shows it. Models 1 and 2 show the same texts
// with "SERVICE REQ'D" read as "SYSTEM FAULT", unless they have texts of
// their own; model 1 lacks one of them.
struct VehicleFault {
    // Carried into the entry but not used for matching, which goes by maskBit alone.
    std::uint32_t faultNumber;
    // Position in the packed mask, from 8 to 63. Bits 63 to 56 come from the first fault byte and
    // bits 15 to 8 from the seventh; lower positions could never match.
    int maskBit;
    std::string_view displayText;
    std::string_view description;
    // Leaving this empty selects the rewritten displayText together with the shared description.
    // laterDescription is read only when this text is set, so a row needs both or neither.
    std::string_view laterDisplayText = {};  // models 1 and 2, when their own
    std::string_view laterDescription = {};
    // False only for fault 128 on bit 49, which makes the model 1 table one entry shorter than
    // that of model 2.
    bool inModel1 = true;
};

// Codes are unique across both controller lists, 5 to 33 in the old one and 50 to 99 in the newer
// one, so in model 0 a code matches at most one controller entry.
struct DmcFault {
    // Has to be nonzero, since 0 stands for no fault; wellFormed checks this in the finished
    // tables.
    std::uint8_t code;
    std::string_view displayText;
    std::string_view description;
};

// In the order the tables list them (bit 8 stands between bits 45 and 44).
constexpr VehicleFault kVehicleFaults[] = {
    {142, 63, "SERVICE REQ'D V1 ", "VCU Temperature Too High"},
    {141, 62, "SERVICE REQ'D C2 ", "Charger Fault"},
    {140, 61, "SERVICE REQ'D V3 ", "BMS CAN processor failure"},
    {139, 60, "SERVICE REQ'D V4 ", "DMC CAN processor failure"},
    {138, 59, "SERVICE REQ'D D4 ", "DMC Not Communicating "},
    {137, 58, "SERVICE REQ'D B6 ", "BMS Not Communicating"},
    {136, 57, "SERVICE REQ'D B7 ", "Battery Fault: Module Lost"},
    {135, 56, "SERVICE REQ'D B8 ", "Battery Fault: Temperature Sensor Failure"},
    {134, 55, "SERVICE REQ'D B28 ", "Battery Fault: Voltage Sensor Failure"},
    {133, 54, "SERVICE REQ'D B29 ", "Battery Fault: Current Sensor Failure"},
    {132, 53, "RECHARGE REQUIRED B30 ", "Battery Fault: Critically discharged alarm"},
    {131, 52, "SERVICE REQ'D B31 ", "Battery Fault: Over Volt alarm"},
    {130, 51, "SERVICE REQ'D B32 ", "Battery Fault: Sanity Error (No communication)"},
    {129, 50, "RECHARGE REQUIRED B33 ", "Charge (SOC) is at 0%"},
    {128, 49, "SERVICE REQ'D H34 ", "Discharge Precharge Error", "SYSTEM FAULT A6 ", "AIM Module Not Responding",
     false},
    {127, 48, "ALLOW COOLDOWN B35 ", "Battery Fault: Over Temperature Shutdown", "BATTERY TOO HOT ",
     "Battery Fault: Over Temperature Shutdown, with different temperature limit for Drive or Charge"},
    {126, 47, "ALLOW COOLDOWN B36 ", "Battery Fault: Over Temperature Alarm"},
    {125, 46, "DISCONNECT AC POWER", "AC Connected In Drive Mode"},
    {124, 45, "KICKSTAND DOWN", "Kickstand is down in Drive Mode"},
    {123, 8, "CONNECT AC POWER", "AC Not Connected In Charge Mode"},
    {122, 44, "SERVICE REQ'D B40 ", "BMS Back in Idle Mode"},
    {121, 43, "SERVICE REQ'D B41 ", "Battery Fault: insulation measurement failed"},
    {120, 42, "SERVICE REQ'D B42 ", "Battery Fault: 120A Over Current Alarm", "BATTERY TOO COLD ",
     "Battery Fault: Battery is too cold to charge"},
    {119, 41, "SERVICE REQ'D B43 ", "Battery Fault: 150A Over Current Alarm", "BATTERY TOO COLD ",
     "Battery Fault: Battery is too cold to drive"},
    {118, 40, "SERVICE REQ'D B44 ", "Battery Fault: 200A Over Current Alarm", "SYSTEM FAULT C3 ",
     "Battery Fault: Safety Interlock is open"},
    {117, 39, "SERVICE REQ'D B47 ", "Battery Fault: 250A Over Current Alarm", "SYSTEM FAULT B67 ",
     "Battery Fault: Battery tried to activate Fuse protection"},
    {112, 38, "SERVICE REQ'D B48 ", "Battery Fault: 300A Over Current Alarm", "SYSTEM FAULT B48 ",
     "Battery Fault: Battery EEprom Malfunction"},
    {111, 37, "DASH OFF - NO MESSAGE", "Dash not connected, or not working"},
    {110, 36, "DASH OFF - NO MESSAGE", "Dash CAN Processor Failure"},
    {109, 35, "SERVICE REQ'D I51 ", "Dash Power Current Too High", "SYSTEM FAULT C4 ", "Charger Fan Current Too High"},
    {108, 34, "SERVICE REQ'D H52 ", "Motor Controller Fan Power Overcurrent", "SYSTEM FAULT H52 ",
     "Gear Select or Side Stand Sensor Failure"},
    {107, 33, "RECHARGE REQUIRED  B53 ", "Battery Fault: Critically discharged warning "},
    {106, 32, "SERVICE REQ'D B54 ", "Battery Fault: Over Volt warning"},
    {105, 31, "SERVICE REQ'D B55 ", "Battery Fault: SOC Mismatch > 30%"},
    {104, 30, "ALLOW COOLDOWN B56 ", "Battery Fault: Over Temperature Warning"},
    {103, 29, "BATTERIES LOW ", "Battery Fault: BMS SOC < 20%"},
    {102, 28, "SERVICE REQ'D V58 ", "VCU +12V Out of Spec"},
    {101, 27, "SERVICE REQ'D V59 ", "VCU +5V Out of Spec"},
    {100, 26, "ALLOW COOLDOWN B60 ", "Battery Fault: 120A Over Current Warning", "SYSTEM FAULT B60 ",
     "Battery Fault: Temperature Calibration Values were lost"},
    {99, 25, "ALLOW COOLDOWN B61 ", "Battery Fault: 150A Over Current Warning", "SYSTEM FAULT B61 ",
     "Battery Fault: Current Calibration Values were lost"},
    {98, 24, "ALLOW COOLDOWN B62 ", "Battery Fault: 200A Over Current Warning", "SYSTEM FAULT B62 ",
     "Battery Fault: One or more Heaters Failed"},
    {97, 23, "ALLOW COOLDOWN B63 ", "Battery Fault: 250A Over Current Warning", "SYSTEM FAULT B63 ",
     "Battery Fault: Battery Fan Failed"},
    {96, 22, "ALLOW COOLDOWN B64 ", "Battery Fault: 300A Over Current Warning"},
    {95, 21, "COOLDOWN CYCLE C65 ", "Charger Temperature Too High"},
    {94, 20, "HEADLIGHT OFF", "Headlights off in Drive Mode"},
    {93, 19, "SERVICE REQ'D V69 ", "SPI Flash Memory Failure"},
    {92, 18, "GET SERVICE V70 ", "USB interface failure"},
    {91, 17, "GET SERVICE V71 ", "USB Flash Power Fail"},
    {90, 16, "GET SERVICE V72 ", "VCU Temperature Vref out of spec"},
    {89, 15, "ACCELERATOR STUCK?", "Accelerator Deflected -- should be at 0 position"},
    {88, 14, "GET SERVICE H73 ", "USB Flash Drive bad or removed"},
    {87, 13, "COME TO FULL STOP", "Vehicle Speed not zero when throttle switch was turned on"},
    {86, 12, "CYCLE THROTTLE SW", "Throttle Switch on at power up"},
    {85, 11, "GET SERVICE V77 ", "Sound Failure"},
    {84, 10, "GET SERVICE V78 ", "Real Time Clock Not Working"},
    {83, 9, "SERVICE MODE", "Diagnostic Cable Connected"},
};

// The old drive controller's codes: model 0 only.
constexpr DmcFault kOldDmcFaults[] = {
    {9, "SERVICE REQ'D D9 ", "DMC -- Internal Memory Error"},
    {10, "SERVICE REQ'D D10 ", "DMC -- Direction Selection Error"},
    {11, "SERVICE REQ'D D11 ", "DMC -- Seat or Tiller Switch not closed"},
    {14, "SERVICE REQ'D D14 ", "DMC -- Forbidden Input Selected"},
    {15, "SERVICE REQ'D D15 ", "DMC -- DMC Internal 12V Supply Too Low"},
    {18, "SERVICE REQ'D D18 ", "DMC -- High Side Mosfet Error in neutral or while pulsing"},
    {19, "SERVICE REQ'D D19 ", "DMC -- Low Side Mosfet error while pulsing"},
    {20, "SERVICE REQ'D D20 ", "DMC -- Motor Over-Current"},
    {21, "SERVICE REQ'D D21 ", "DMC -- Contactor Coil Error"},
    {22, "SERVICE REQ'D D22 ", "DMC -- Battery Voltage Too High"},
    {23, "SERVICE REQ'D D23 ", "DMC -- Low side Mosfet error in Neutral"},
    {24, "SERVICE REQ'D D24 ", "DMC -- Controller error or contactor coil error"},
    {25, "SERVICE REQ'D D25 ", "DMC -- Contactor Error"},
    {26, "SERVICE REQ'D D26 ", "DMC -- Controller Error"},
    {27, "SERVICE REQ'D D27 ", "DMC -- Low Side Mosfet error before contactor closed"},
    {28, "SERVICE REQ'D D28 ", "DMC -- Wig Wag wire off error"},
    {29, "SERVICE REQ'D D29 ", "DMC -- CAN error"},
    {30, "SERVICE REQ'D D30 ", "DMC -- Over speed or encoder error"},
    {7, "SERVICE REQ'D D7 ", "DMC -- Out of Range programming"},
    {6, "THERMAL CUTBACK D6 ", "DMC  Temperature Too High"},
    {5, "THERMAL CUTBACK D5 ", "Motor Temperature Too High"},
    {12, "CYCLE THROTTLE SW", "DMC Footswitch Sequence Error"},
    {13, "ACCELERATOR STUCK?", "DMC Accelerator deflected at power up"},
    {33, "SERVICE REQ'D D33 ", "DMC @ demand 0 drive current > 50A. In Braking the current must be negative"},
    {32, "SERVICE REQ'D D32 ", "DMC -- The motor speed sensor mechanically loose"},
    {31, "SERVICE REQ'D D31 ", "DMC -- One or more motor sensor wires not connected"},
    {17, "SERVICE REQ'D D17 ", "DMC -- Battery Voltage Too Low"},
};

// The newer drive controller's codes 50 to 99, in every model.
constexpr DmcFault kDmcFaults[] = {
    {50, "SERVICE REQ'D S50 ", "SEVCON --  0x4481 Handbrake"},
    {51, "SERVICE REQ'D S51 ", "SEVCON --  0x45c1 BDI Warning"},
    {52, "SERVICE REQ'D S52 ", "SEVCON --  0x45c2 BDI Cutout"},
    {53, "SERVICE REQ'D S53 ", "SEVCON --  0x45c3 Low battery"},
    {54, "SERVICE REQ'D S54 ", "SEVCON --  0x45c4 High battery"},
    {55, "SERVICE REQ'D S55 ", "SEVCON --  0x45c6 Vbat below rated min"},
    {56, "SERVICE REQ'D S56 ", "SEVCON --  0x45c9 Motor low voltage"},
    {57, "SERVICE REQ'D S57 ", "SEVCON --  0x45ca Motor high voltage"},
    {58, "THERMAL CUTBACK S58 ", "SEVCON --  0x4602 Device too hot"},
    {59, "THERMAL CUTBACK S59 ", "SEVCON --  0x4603 Motor in thermal c/b"},
    {60, "SERVICE REQ'D S60 ", "SEVCON --  0x4604 Motor too cold"},
    {61, "SERVICE REQ'D S61 ", "SEVCON --  0x4681 Preop"},
    {62, "SERVICE REQ'D S62 ", "SEVCON --  0x4682 IO init"},
    {63, "SERVICE REQ'D S63 ", "SEVCON --  0x4881 Stop All Drives Active"},
    {64, "SERVICE REQ'D S64 ", "SEVCON --  0x4883 SRO"},
    {65, "SERVICE REQ'D S65 ", "SEVCON --  0x4884 Sequence Fault"},
    {66, "SERVICE REQ'D S66 ", "SEVCON --  0x488a Trac Inhibit Fault"},
    {67, "TWIST THROTTLE T0 0", "SEVCON --  0x4981 Throttle Fault"},
    {68, "SERVICE REQ'D S68 ", "SEVCON --  0x49c1 Slope I Cutback limit"},
    {69, "SERVICE REQ'D S69 ", "SEVCON --  0x49c2 Entering cutback"},
    {70, "SERVICE REQ'D S70 ", "SEVCON --  0x4a81 RPDO Timeout"},
    {71, "SERVICE REQ'D S71 ", "SEVCON --  0x4dc3 Supply Critical"},
    {72, "SERVICE REQ'D S72 ", "SEVCON --  0x4e81 RPDO Timeout (Severe)"},
    {73, "SERVICE REQ'D S73 ", "SEVCON --  0x4f41 Internal Fault"},
    {74, "SERVICE REQ'D S74 ", "SEVCON --  0x4f48 IO SS Error"},
    {75, "SERVICE REQ'D S75 ", "SEVCON --  0x4f4d VEHAPP SS Error"},
    {76, "SERVICE REQ'D S76 ", "SEVCON --  0x4f50 New PF Detected"},
    {77, "SERVICE REQ'D S77 ", "SEVCON --  0x4f54 Autozero range"},
    {78, "SERVICE REQ'D S78 ", "SEVCON --  0x4f55 DSP param"},
    {79, "SERVICE REQ'D S79 ", "SEVCON --  0x5043 Param fixed range error"},
    {80, "SERVICE REQ'D S80 ", "SEVCON --  0x5044 Param dyn range error"},
    {81, "SERVICE REQ'D S81 ", "SEVCON --  0x5101 Line Contactor o/c"},
    {82, "SERVICE REQ'D S82 ", "SEVCON --  0x5102 Line Contactor welded"},
    {83, "SERVICE REQ'D S83 ", "SEVCON --  0x5182 Alg In Wire Off"},
    {84, "SERVICE REQ'D S84 ", "SEVCON --  0x5185 Alg Out Off with FS"},
    {85, "SERVICE REQ'D S85 ", "SEVCON --  0x52c1 Encoder fault"},
    {86, "SERVICE REQ'D S86 ", "SEVCON --  0x52c2 Motor overcurrent"},
    {87, "SERVICE REQ'D S87 ", "SEVCON --  0x52c3 Current Control Fault"},
    {88, "SERVICE REQ'D S88 ", "SEVCON --  0x52c4 Motor overspeed"},
    {89, "SERVICE REQ'D S89 ", "SEVCON --  0x5302 No Bootup"},
    {90, "SERVICE REQ'D S90 ", "SEVCON --  0x5304 LPTX CAN"},
    {91, "SERVICE REQ'D S91 ", "SEVCON --  0x5306 HPTX CAN"},
    {92, "SERVICE REQ'D S92 ", "SEVCON --  0x5308 CAN Off"},
    {93, "SERVICE REQ'D S93 ", "SEVCON --  0x530f SDO Timeout"},
    {94, "SERVICE REQ'D S94 ", "SEVCON --  0x5319 Mtr Slv in Wrong State"},
    {95, "SERVICE REQ'D S95 ", "SEVCON --  0x5343 Flt o/flow"},
    {96, "SERVICE REQ'D S96 ", "SEVCON --  0x54c1 DSP Overvoltage"},
    {97, "SERVICE REQ'D S97 ", "SEVCON --  0x54c3 Mosfet s/c M1 Top"},
    {98, "SERVICE REQ'D S98 ", "SEVCON --  0x54c4 Mosfet s/c M1 Bottom"},
    {99, "SERVICE REQ'D S99 ", "SEVCON --  0x54c8 Mosfet s/c M3 Bottom"},
};

// Follows the list by itself, but the table sizes 133, 105 and 106 are written by hand. A new
// vehicle row raises 133 and 106, and also 105 unless it is left out of model 1; a row in
// kOldDmcFaults raises only 133, and one in kDmcFaults raises all three.
constexpr std::size_t kVehicleCount = std::size(kVehicleFaults);
constexpr std::size_t kDmcCount = std::size(kDmcFaults);

// Room for the display texts that models 1 and 2 spell differently: "SYSTEM
// FAULT" is shorter than "SERVICE REQ'D", so a rewritten text never
// outgrows the original.
template <std::size_t Count>
struct RenamedTexts {
    // One shared pool in which the texts are packed back to back, not in slots of 32. Only their
    // total length must fit, for example 56 * 32 = 1792 characters for the vehicle faults.
    std::array<char, Count * 32> chars{};
    // Offsets are kept instead of views because the object is returned by value: a view into chars
    // could be left pointing at the old object, while an offset stays right in any copy.
    std::array<std::size_t, Count> begin{};
    std::array<std::size_t, Count> size{};

    // The view points into this object, which must therefore outlive it, and the text has no
    // terminating NUL.
    constexpr std::string_view operator[](std::size_t i) const { return {chars.data() + begin[i], size[i]}; }
};

// Runs at compile time, so writing past the end of chars would stop the build rather than corrupt
// memory.
template <std::size_t Count>
constexpr RenamedTexts<Count> renamed(const std::array<std::string_view, Count>& texts) {
    constexpr std::string_view kOld = "SERVICE REQ'D";
    constexpr std::string_view kNew = "SYSTEM FAULT";
    RenamedTexts<Count> out;
    std::size_t used = 0;
    for (std::size_t i = 0; i < Count; ++i) {
        // Only a text that begins with the whole phrase is changed. substr cuts off at the end of
        // a shorter text, so "SERVICE MODE" simply compares unequal, and "GET SERVICE V70 " stays
        // as it is too.
        const bool rename = texts[i].substr(0, kOld.size()) == kOld;
        const std::string_view head = rename ? kNew : std::string_view{};
        // Keeps the code and the trailing blank: "SERVICE REQ'D V1 " with 17 characters becomes
        // "SYSTEM FAULT V1 " with 16. An unchanged text has an empty head and is copied whole.
        const std::string_view rest = rename ? texts[i].substr(kOld.size()) : texts[i];
        out.begin[i] = used;
        for (char c : head) out.chars[used++] = c;
        for (char c : rest) out.chars[used++] = c;
        // used has already moved past this text, so the difference is its length.
        out.size[i] = used - out.begin[i];
    }
    return out;
}

// Holds a text for each row of kVehicleFaults at the same index, even for rows that have their own
// later text and never use it. As a namespace constant it keeps the characters alive for the table
// entries that view them.
constexpr auto laterVehicleDisplayTexts = [] {
    std::array<std::string_view, kVehicleCount> texts{};
    for (std::size_t i = 0; i < kVehicleCount; ++i) texts[i] = kVehicleFaults[i].displayText;
    return renamed(texts);
}();

// Indexed like kDmcFaults. Texts such as "THERMAL CUTBACK S58 " pass through unchanged.
constexpr auto laterDmcDisplayTexts = [] {
    std::array<std::string_view, kDmcCount> texts{};
    for (std::size_t i = 0; i < kDmcCount; ++i) texts[i] = kDmcFaults[i].displayText;
    return renamed(texts);
}();

// Turns the bit position into the mask value that is matched, so position 8 becomes 0x100. The
// texts are parameters because they differ between models.
constexpr FaultEntry vehicleEntry(const VehicleFault& f, std::string_view display, std::string_view description) {
    return {FAULT_KIND_VEHICLE, f.faultNumber, maskBit(f.maskBit), display, description};
}

// Here matchValue is the controller's code itself, not a bit. All these entries share one fault
// number, so only the code and the texts tell them apart.
constexpr FaultEntry dmcEntry(const DmcFault& f, std::string_view display) {
    return {FAULT_KIND_DMC, kDmcFaultNumber, f.code, display, f.description};
}

// Models 1 and 2: their vehicle faults, then the newer controller's codes.
template <std::size_t N>
constexpr std::array<FaultEntry, N> laterModelTable(bool model1) {
    // N must equal the number of entries written below. Too small an N makes the build fail on an
    // index out of range, and a zeroed slot left over by too large an N is rejected by wellFormed.
    std::array<FaultEntry, N> table{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kVehicleCount; ++i) {
        const VehicleFault& f = kVehicleFaults[i];
        // Skipping a row makes n fall behind i, which is why the texts below are looked up by i
        // and the table is filled by n.
        if (model1 && !f.inModel1) continue;
        // Fault 142 has no later text and gets "SYSTEM FAULT V1 " with its shared description,
        // while fault 120 takes both of its own, "BATTERY TOO COLD " and the matching description.
        table[n++] = f.laterDisplayText.empty() ? vehicleEntry(f, laterVehicleDisplayTexts[i], f.description)
                                                : vehicleEntry(f, f.laterDisplayText, f.laterDescription);
    }
    // The old controller's codes are left out, so a code such as 17 has an entry in model 0 only.
    for (std::size_t i = 0; i < kDmcCount; ++i) table[n++] = dmcEntry(kDmcFaults[i], laterDmcDisplayTexts[i]);
    return table;
}

}  // namespace

// Model 0: the vehicle faults, then the drive-controller codes of the old
// controller, then the codes 50 to 99 of the newer one.
constexpr std::array<FaultEntry, 133> faultList = [] {
    // 56 vehicle faults, 27 old controller codes and 50 newer ones make 133.
    std::array<FaultEntry, 133> table{};
    std::size_t n = 0;
    // Uses the texts as written and ignores inModel1 and the later texts, which concern the other
    // models.
    for (const VehicleFault& f : kVehicleFaults) table[n++] = vehicleEntry(f, f.displayText, f.description);
    for (const DmcFault& f : kOldDmcFaults) table[n++] = dmcEntry(f, f.displayText);
    for (const DmcFault& f : kDmcFaults) table[n++] = dmcEntry(f, f.displayText);
    return table;
}();

// 55 vehicle faults, without number 128, and 50 controller codes.
constexpr std::array<FaultEntry, 105> faultListQuenta = laterModelTable<105>(true);
// All 56 vehicle faults and 50 controller codes.
constexpr std::array<FaultEntry, 106> faultListMorvane = laterModelTable<106>(false);

namespace {

// The matching rule relies on these: a vehicle entry tests exactly one mask
// bit above the always-zero low byte, a drive-controller entry a code that
// fits the one-byte fault code and is never 0 (0 means "no fault").
template <std::size_t N>
constexpr bool wellFormed(const std::array<FaultEntry, N>& table) {
    // An empty table would pass; the check covers the entries, not their number or order.
    for (const FaultEntry& e : table) {
        if (e.kind == FAULT_KIND_VEHICLE) {
            // With two bits set, an entry would match when either fault is present; with a bit
            // below 8 it could never match, since packing leaves the low byte zero.
            if (std::popcount(e.matchValue) != 1 || e.matchValue < maskBit(8)) return false;
        } else if (e.kind == FAULT_KIND_DMC) {
            // faultEntryMatches compares the low byte only, so 0x132 would pass for code 0x32, and
            // a value of 0 would match whenever the controller reports no fault.
            if (e.matchValue == 0 || e.matchValue > 0xFF) return false;
        } else {
            // Any other kind would be treated as a controller code when matching, so it is refused
            // here.
            return false;
        }
    }
    return true;
}

// These checks run during compilation, so a bad row shows up as a build error and costs nothing at
// run time.
static_assert(wellFormed(faultList));
static_assert(wellFormed(faultListQuenta));
static_assert(wellFormed(faultListMorvane));

}  // namespace

// The span refers to a constant table that lasts as long as the program, so callers may keep it.
std::span<const FaultEntry> faultTableFor(int logSelectedBike) {
    switch (logSelectedBike) {
        case 1:
            return faultListQuenta;
        case 2:
            return faultListMorvane;
        // Takes model 0 and also any number that is not 1 or 2, so the result is never an empty
        // table.
        default:
            return faultList;
    }
}

// Works by shifting, so the result does not depend on the byte order of the machine. The previous
// value of faultMask is replaced, not merged.
void bigToLittleEndian7(const std::array<std::uint8_t, 7>& faultBytes, std::uint64_t& faultMask) {
    std::uint64_t mask = 0;
    // Shifting after the OR moves the seventh byte up as well, into bits 15 to 8; the other order
    // would put every fault eight bits below its table position. Bytes 80 00 00 00 00 00 01 give
    // 0x8000000000000100, bits 63 and 8, which are faults 142 and 123.
    for (std::uint8_t byte : faultBytes) mask = (mask | byte) << 8;
    faultMask = mask;
}

// Tests a single entry, and several may match for one row, because the mask can carry many vehicle
// faults next to one controller code.
bool faultEntryMatches(const FaultEntry& entry, std::uint64_t faultMask, std::uint8_t faultCode) {
    // For a vehicle entry the controller's code plays no part.
    if (entry.kind == FAULT_KIND_VEHICLE) return (faultMask & entry.matchValue) != 0;
    // A faultCode of 0 matches nothing in the tables, since wellFormed rules out entries with that
    // value.
    return (entry.matchValue & 0xFF) == faultCode;
}

}  // namespace strovik
