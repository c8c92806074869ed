#pragma once
// The text of a row's column groups, kept between rows. Most of a row
// repeats records that changed long before it (a battery record comes once
// a second, a fault record once in a while, the drive-controller record at
// every row); a group is formatted again only when what its text depends on
// differs from the last time, compared by value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/csv/column_groups.hpp"
#include "core/log/records.hpp"

namespace strovik {

// Whether a kept input equals the current one. Plain records are compared
// byte for byte: one call instead of a comparison per field, and equal
// bytes always print the same text (floats included: 0.0 and -0.0 differ,
// a NaN equals itself). Bytes that differ only in padding cost one
// needless format, never a wrong text.
template <class Kept, class Part>
bool sameInput(const Kept& kept, const Part& part) {
    if constexpr (std::is_same_v<Kept, Part> && std::is_trivially_copyable_v<Kept>) {
        return std::memcmp(&kept, &part, sizeof(Kept)) == 0;
    } else {
        return kept == part;
    }
}

template <class Tuple, class... Parts, std::size_t... I>
bool sameInputs(const Tuple& kept, std::index_sequence<I...>, const Parts&... parts) {
    return (sameInput(std::get<I>(kept), parts) && ...);
}

// One kept value and the inputs it was made from.
template <class Value, class... KeyParts>
class CachedText {
public:
    // Makes the value again through format(value) unless `parts` equal the
    // kept inputs. True when it was made again.
    template <class Format, class... Parts>
    bool refresh(Format&& format, const Parts&... parts) {
        if (holds(parts...)) return false;
        value_.clear();
        format(value_);
        key_ = std::tie(parts...);
        valid_ = true;
        return true;
    }

    template <class Format, class... Parts>
    const Value& get(Format&& format, const Parts&... parts) {
        refresh(format, parts...);
        return value_;
    }

    const Value& value() const { return value_; }

    // True when the kept value was made from `parts`.
    template <class... Parts>
    bool holds(const Parts&... parts) const {
        static_assert(sizeof...(Parts) == sizeof...(KeyParts));
        return valid_ && sameInputs(key_, std::index_sequence_for<Parts...>{}, parts...);
    }

private:
    std::tuple<KeyParts...> key_{};
    Value value_{};
    bool valid_ = false;
};

// The two values made last, for inputs that go back and forth between two
// states (the fault record: a battery record clears it, the next fault
// record sets it again).
template <class Value, class... KeyParts>
class TwoCachedTexts {
public:
    template <class Format, class... Parts>
    const Value& get(Format&& format, const Parts&... parts) {
        if (!slots_[last_].holds(parts...)) {
            last_ = 1 - last_;  // the other one, or the older one to be made again
            slots_[last_].refresh(format, parts...);
        }
        return slots_[last_].value();
    }

private:
    std::array<CachedText<Value, KeyParts...>, 2> slots_;
    std::size_t last_ = 0;
};

// The battery pack and module groups around the energy totals.
struct BatteryTexts {
    std::string head;    // through "Battery Power (kW)"
    float power = 0.0f;  // what the totals accumulate
    std::string tail;    // the rest of the pack group and the module group

    void clear() {
        head.clear();
        tail.clear();
        power = 0.0f;
    }
};

struct RowCache {
    CachedText<std::string, std::string> vin;  // the VIN cell with its comma
    // The fault group reads the drive controller's fault code and the
    // model's fault table besides the fault record.
    TwoCachedTexts<std::string, std::uint8_t, int, FaultInfo> fault;
    // Its description: a table search, for a text that seldom changes.
    CachedText<std::string, std::array<std::uint8_t, 7>, std::uint8_t, int> faultDescription;
    // Keyed also by the bit patterns of the two floats, since == holds
    // between 0.0 and -0.0, which print differently.
    CachedText<std::string, std::uint32_t, std::uint32_t, DmcInfo> dmc;
    CachedText<std::string, std::uint16_t, std::int8_t, std::int8_t> dmcRange;
    CachedText<std::string, std::uint32_t, std::uint32_t> dmcOdometer;  // odometer and trip start bits
    CachedText<BatteryTexts, int, BmsInfo> battery;
    // The totals' cells by their bit patterns: the regen total stays the
    // same through every row of positive power, the other through regen.
    CachedText<std::string, std::uint32_t> totalEnergy;
    CachedText<std::string, std::uint32_t> totalRegenEnergy;
    // The steady parts of the battery pack group, each keyed by the fields
    // it shows, so that a new battery record formats only what changed.
    CachedText<std::string, std::uint8_t, std::uint8_t, std::uint8_t, std::array<std::uint8_t, 4>> batteryStatus;
    CachedText<std::string, std::uint16_t, std::uint16_t, std::uint8_t, std::uint8_t, std::uint16_t, std::uint8_t,
               std::uint8_t, std::int16_t, std::int16_t>
        batteryLimits;
    CachedText<std::string, int, std::uint8_t, std::array<std::uint8_t, 3>, std::uint8_t, std::uint8_t,
               std::array<char, 3>, std::array<std::uint8_t, 6>, std::uint8_t>
        batteryIdentity;
    CachedText<std::string, AimInfo> charger;

    // Module monitors: the cells of each slot, and the group laid out from
    // the printed slots for the file's column count.
    std::array<ModuleMonitorCells, kModuleMonitorSlots> monitorCells;
    std::array<PmsModuleRecord, kModuleMonitorSlots> monitorCellRecords{};
    std::array<bool, kModuleMonitorSlots> monitorCellsValid{};
    std::string monitorGroup;
    bool monitorsBeyondColumns = false;
    std::uint32_t monitorHighest = 0;
    std::uint8_t monitorColumns = 0;
    bool monitorGroupValid = false;
};

}  // namespace strovik
