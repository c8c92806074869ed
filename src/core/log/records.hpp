#pragma once
// The decoded log records, laid out with the widths the log format fixes.
// They are plain values: the driver copies them whole into the row snapshot.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace strovik {

// ---- Capabilities ('I' record) ------------------------------------------

using CapabilitiesInfo = std::array<std::uint8_t, 16>;

struct CapabilityBit {
    std::size_t byteIndex;
    std::uint8_t mask;
};

inline constexpr CapabilityBit CAP_VIN_RECORD{0, 0x80};
inline constexpr CapabilityBit CAP_DMC_EXTENDED{0, 0x40};
inline constexpr CapabilityBit CAP_SEPARATE_FAULT_RECORD{0, 0x20};
inline constexpr CapabilityBit CAP_DMC_WORD13{0, 0x10};
inline constexpr CapabilityBit CAP_DMC_TEMP_OFFSET{0, 0x01};
inline constexpr CapabilityBit CAP_MODEL_SELECT{2, 0x01};
inline constexpr CapabilityBit CAP_MODEL_VARIANT{2, 0x06};

inline constexpr bool hasCapability(const CapabilitiesInfo& caps, CapabilityBit bit) {
    return (caps[bit.byteIndex] & bit.mask) != 0;
}

// Signed offset that raised the two drive-controller temperature bytes.
inline constexpr std::int8_t dmcTemperatureOffset(const CapabilitiesInfo& caps) {
    return static_cast<std::int8_t>(caps[1]);
}

// ---- VIN ('V' record) and firmware ('C' record) -------------------------

// 17 characters and a terminator; an embedded zero shortens the text.
struct VinText {
    std::array<char, 18> chars{};

    std::string_view view() const {
        std::size_t n = 0;
        while (n < 17 && chars[n] != '\0') ++n;
        return {chars.data(), n};
    }
    void clear() { chars.fill('\0'); }
};

// A VIN text the rows take as the log's own: exactly 17 characters. Any
// other is left for the VIN the user gives.
inline bool isWholeVin(std::string_view vin) { return vin.size() == 17; }

using FirmwareInfo = std::array<std::array<char, 12>, 9>;

// ---- Fault and VCU status ('F' record) ----------------------------------

struct FaultInfo {
    std::array<std::uint8_t, 7> faultBytes;
    std::uint8_t status;
    std::uint8_t vcu12V;
    std::uint8_t vcu5V;
    std::uint8_t thermistorVref;
    std::uint8_t ambientTemperature;
    std::uint8_t dashCurrent;
    std::uint8_t chargerCurrent;
    std::uint8_t motorFanCurrent;
    std::uint8_t spareMeasurement;
    std::uint8_t vcuTemperature;

    bool operator==(const FaultInfo&) const = default;
};

// ---- Drive controller ('D' record) --------------------------------------

struct DmcInfo {
    std::uint16_t speed;  // 0.1 mph
    std::int8_t controllerTemperature;
    std::int8_t motorTemperature;
    std::int8_t motorVoltage;   // volts rms
    std::int16_t motorCurrent;  // amperes rms
    std::uint8_t faultCode;
    std::uint8_t acceleratorPosition;
    float odometer;  // miles
    std::uint16_t motorRpm;
    std::uint16_t estimatedRange;  // 0.1 mile

    bool operator==(const DmcInfo&) const = default;
};

// ---- Battery management ('B' record) ------------------------------------

struct BmsInfo {
    std::array<std::uint8_t, 8> moduleSoc;  // 255 = 100 %
    std::uint8_t bqMinSoc;
    std::uint8_t bmsMinSoc;
    std::uint8_t bmsMode;
    std::array<std::uint8_t, 4> bmsFaults;
    std::uint8_t debug1;
    std::uint8_t debug2;
    std::uint16_t batteryVoltage;
    std::int16_t batteryCurrent;
    std::uint16_t maxDischargeCurrent;
    std::uint16_t maxRegenCurrent;
    std::uint8_t contactorStatus;
    std::uint8_t chargeCurrentSetpoint;
    std::uint16_t chargeVoltageSetpoint;
    std::uint8_t endOfCharge;
    std::uint8_t interBalanceRequestNumber;
    std::int16_t maxTemperature;
    std::int16_t minTemperature;
    std::uint16_t highCellMillivolts;
    std::uint16_t lowCellMillivolts;
    std::uint8_t moduleInterbalanceActive;
    std::array<std::uint8_t, 3> firmwareRev;
    std::uint8_t highVoltage;
    std::uint8_t hardwareRev;
    std::array<char, 3> customerCode;  // not terminated
    std::array<std::uint8_t, 6> moduleIntrabalanceActive;
    std::array<std::uint16_t, 28> cellMillivolts;  // module-major
    std::array<std::int16_t, 8> moduleCurrent;     // 0.01 A
    std::uint8_t moduleExists;
    std::uint32_t insulationResistance;           // kOhm
    std::array<std::int16_t, 8> pcbaTemperature;  // 0.01 degC
    std::array<std::int16_t, 8> cellTemperature;  // 0.01 degC

    bool operator==(const BmsInfo&) const = default;
};

// ---- Charger interface ('E' record) -------------------------------------

struct AimInfo {
    std::uint16_t lcdSpeed;
    std::uint8_t gearSelected;
    std::uint16_t statusBits;
    std::uint16_t chargerErrors;
    std::uint8_t j1772State;
    std::uint8_t evseCurrentCapacity;
    std::uint16_t isolationImpedance;
    std::uint8_t eltekStatus;
    std::uint16_t eltekMainsCurrent;
    std::uint16_t eltekDcCurrent;
    std::uint16_t eltekDcVoltage;
    std::uint8_t eltekMainsFrequency;
    std::int8_t eltekPrimaryTemperature;
    std::int8_t eltekSecondaryTemperature;
    std::uint16_t eltekMainsVoltage;
    std::uint16_t eltekMaxPower;
    std::uint16_t eltekAvailablePower;
    std::array<std::uint8_t, 3> eltekErrors;

    bool operator==(const AimInfo&) const = default;
};

// ---- Battery-module monitor ('M' record) --------------------------------

struct PmsModuleRecord {
    std::uint16_t rs485Millivolts;
    std::uint16_t fanMilliamps;
    std::uint8_t heaterEnableDesired;
    std::uint8_t heaterEnableActual;
    std::uint8_t firmwareMajor;
    std::uint16_t heaterMillivolts;
    std::uint16_t heaterMilliamps;
    std::uint16_t temperatureReference;  // 0.1 K, 2731 = 0 degC
    std::uint8_t relativeHumidity;
    std::uint8_t fanEnabled;
    std::uint32_t bpmCommStatus;
    std::uint8_t firmwareMinor;
    std::uint8_t firmwarePatch;
    std::uint16_t bqFetStatus;
    std::uint16_t bqSafetyStatus;
    std::uint16_t bqPermanentFailStatus;
    std::uint16_t bqChargeStatus;
    std::uint16_t bqRebuildCount;
    std::uint16_t bqSafetyFlags;
    std::uint16_t bqSystemFlags;
    std::uint16_t bqInternalFlags1;
    std::uint16_t bqInternalFlags2;
    std::uint16_t bpmSystemFlags;
    std::uint8_t heaterVoltageBadBits;
    std::uint8_t heaterCurrentBadBits;
    std::uint8_t heaterResistanceBadBits;
    std::uint8_t heaterErrorCount;

    bool operator==(const PmsModuleRecord&) const = default;
};

inline constexpr int kModuleMonitorSlots = 7;
using PmsInfo = std::array<PmsModuleRecord, kModuleMonitorSlots>;

// ---- Row snapshot ---------------------------------------------------------

using TimestampText = std::array<char, 20>;  // 19 characters and a terminator

// Which record kinds the state holds one of. A kind it does not hold (none
// has come yet, or the fault record was cleared) still fills its columns,
// with zeros that no unit measured: a reader of values must know.
using RecordsHeld = std::uint16_t;
namespace held {
inline constexpr RecordsHeld kBattery = 1U << 0;  // 'B'
inline constexpr RecordsHeld kCharger = 1U << 1;  // 'E'
inline constexpr RecordsHeld kFault = 1U << 2;    // 'F', until cleared
// 'M' of module 1 to 7.
constexpr RecordsHeld moduleMonitor(int module) { return static_cast<RecordsHeld>(1U << (2 + module)); }
inline constexpr RecordsHeld kModuleMonitors = 0x7FU << 3;  // 'M' of any module
inline constexpr RecordsHeld kAll = kBattery | kCharger | kFault | kModuleMonitors;
}  // namespace held

struct LogEntry {
    TimestampText timestamp;
    FaultInfo faultInfo;
    DmcInfo dmcInfo;
    BmsInfo bmsInfo;
    AimInfo aimInfo;
    PmsInfo pmsInfo;
    RecordsHeld recordsHeld;  // of the state when the snapshot was taken
    // The kinds whose copies may differ from the snapshot before (a record
    // of the kind came, or was cleared, since): the others repeat it.
    RecordsHeld recordsChanged;
};

}  // namespace strovik
