#pragma once
// The text of a row's column groups, kept between rows. Most of a row
// repeats records that changed long before it (a battery record comes once
// a second, a fault record once in a while, the drive-controller record at
// every row); a group is formatted again only when what its text depends on
// differs from the last time, compared by value.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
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
        renderingValid_ = false;
        return true;
    }

    template <class Format, class... Parts>
    const Value& get(Format&& format, const Parts&... parts) {
        refresh(format, parts...);
        return value_;
    }

    const Value& value() const { return value_; }

    // A second text made from the kept value through render(value, text)
    // (the csv-eu rendering of a CSV text), made again only when the value
    // was.
    template <class Render>
    const Value& rendering(Render&& render) {
        if (!renderingValid_) {
            rendering_.clear();
            render(std::as_const(value_), rendering_);
            renderingValid_ = true;
        }
        return rendering_;
    }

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
    Value rendering_{};
    bool renderingValid_ = false;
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
    const Value& value() const { return slots_[last_].value(); }

    // The second rendering of the value last got (see CachedText).
    template <class Render>
    const Value& rendering(Render&& render) {
        return slots_[last_].rendering(render);
    }

private:
    std::array<CachedText<Value, KeyParts...>, 2> slots_;
    std::size_t last_ = 0;
};

// The keys of each group's kept value: what its text depends on. The CSV
// writer keeps whole texts; a consumer of single cells may keep the cells
// with the text under the same keys.

// The VIN cell.
template <class Value>
class VinCache {
public:
    template <class Format>
    const Value& get(Format&& format, std::string_view vin) {
        return texts_.get(format, vin);
    }
    // What the last get gave.
    const Value& value() const { return texts_.value(); }

    // The second rendering of the value last got (see CachedText).
    template <class Render>
    const Value& rendering(Render&& render) {
        return texts_.rendering(render);
    }

private:
    CachedText<Value, std::string> texts_;
};

// The fault group reads the drive controller's fault code and the model's
// fault table besides the fault record, which goes back and forth (a
// battery record clears it, the next fault record sets it again).
template <class Value>
class FaultGroupCache {
public:
    template <class Format>
    const Value& get(Format&& format, const FaultInfo& fault, const DmcInfo& dmc, int model) {
        return texts_.get(format, dmc.faultCode, model, fault);
    }
    const Value& value() const { return texts_.value(); }

    // The second rendering of the value last got (see CachedText).
    template <class Render>
    const Value& rendering(Render&& render) {
        return texts_.rendering(render);
    }

private:
    TwoCachedTexts<Value, std::uint8_t, int, FaultInfo> texts_;
};

inline std::uint32_t floatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The drive-controller group. Keyed also by the bit patterns of the two
// floats, since == holds between 0.0 and -0.0, which print differently.
template <class Value>
class DmcGroupCache {
public:
    template <class Format>
    const Value& get(Format&& format, const DmcInfo& dmc, float tripStartOdometer) {
        return texts_.get(format, floatBits(dmc.odometer), floatBits(tripStartOdometer), dmc);
    }
    const Value& value() const { return texts_.value(); }

private:
    CachedText<Value, std::uint32_t, std::uint32_t, DmcInfo> texts_;
};

// The battery pack and module groups.
template <class Value>
class BatteryGroupCache {
public:
    template <class Format>
    const Value& get(Format&& format, const BmsInfo& bms, int model) {
        return texts_.get(format, model, bms);
    }
    const Value& value() const { return texts_.value(); }

private:
    CachedText<Value, int, BmsInfo> texts_;
};

// The charger group.
template <class Value>
class ChargerGroupCache {
public:
    template <class Format>
    const Value& get(Format&& format, const AimInfo& aim) {
        return texts_.get(format, aim);
    }
    const Value& value() const { return texts_.value(); }

    // The second rendering of the value last got (see CachedText).
    template <class Render>
    const Value& rendering(Render&& render) {
        return texts_.rendering(render);
    }

private:
    CachedText<Value, AimInfo> texts_;
};

// "Fault Description": a table search, for a text that seldom changes.
class FaultDescriptionText {
public:
    // The cell with its comma.
    const std::string& get(const FaultInfo& fault, const DmcInfo& dmc, int model) {
        return text_.get([&](std::string& cell) { writeFaultDescriptionColumn(cell, fault, dmc, model); },
                         fault.faultBytes, dmc.faultCode, model);
    }

private:
    CachedText<std::string, std::array<std::uint8_t, 7>, std::uint8_t, int> text_;
};

// The drive-controller group from its steady runs (range and temperatures,
// odometer and trip) kept, with motion and power formatted each time. A
// writer keeps to one dialect throughout.
class DmcRunTexts {
public:
    template <CsvDialect Dialect = CsvDialect::Comma>
    void write(std::string& out, const DmcInfo& dmc, float tripStartOdometer) {
        writeDmcColumns<Dialect>(out, dmc, range<Dialect>(dmc), odometer<Dialect>(dmc, tripStartOdometer));
    }
    template <CsvDialect Dialect = CsvDialect::Comma>
    const std::string& range(const DmcInfo& dmc) {
        return range_.get([&](std::string& text) { writeDmcRangeColumns<Dialect>(text, dmc); }, dmc.estimatedRange,
                          dmc.controllerTemperature, dmc.motorTemperature);
    }
    template <CsvDialect Dialect = CsvDialect::Comma>
    const std::string& odometer(const DmcInfo& dmc, float tripStartOdometer) {
        return odometer_.get([&](std::string& text) { writeDmcOdometerColumns<Dialect>(text, dmc, tripStartOdometer); },
                             floatBits(dmc.odometer), floatBits(tripStartOdometer));
    }

private:
    CachedText<std::string, std::uint16_t, std::int8_t, std::int8_t> range_;
    CachedText<std::string, std::uint32_t, std::uint32_t> odometer_;
};

// The steady parts of the battery pack group, each keyed by the fields it
// shows, so that a new battery record formats only what changed.
class BatteryPartTexts {
public:
    const std::string& status(const BmsInfo& b) {
        return status_.get([&](std::string& text) { writeBatteryStatusColumns(text, b); }, b.bmsMinSoc, b.bqMinSoc,
                           b.bmsMode, b.bmsFaults);
    }
    const std::string& limits(const BmsInfo& b) {
        return limits_.get([&](std::string& text) { writeBatteryLimitColumns(text, b); }, b.maxDischargeCurrent,
                           b.maxRegenCurrent, b.contactorStatus, b.chargeCurrentSetpoint, b.chargeVoltageSetpoint,
                           b.endOfCharge, b.interBalanceRequestNumber, b.maxTemperature, b.minTemperature);
    }
    const std::string& identity(const BmsInfo& b, int model) {
        return identity_.get([&](std::string& text) { writeBatteryIdentityColumns(text, b, model); }, model,
                             b.moduleInterbalanceActive, b.firmwareRev, b.hardwareRev, b.highVoltage, b.customerCode,
                             b.moduleIntrabalanceActive, b.moduleExists);
    }
    // The second renderings of the parts last got (see CachedText).
    template <class Render>
    const std::string& statusRendering(Render&& render) {
        return status_.rendering(render);
    }
    template <class Render>
    const std::string& limitsRendering(Render&& render) {
        return limits_.rendering(render);
    }
    template <class Render>
    const std::string& identityRendering(Render&& render) {
        return identity_.rendering(render);
    }

private:
    CachedText<std::string, std::uint8_t, std::uint8_t, std::uint8_t, std::array<std::uint8_t, 4>> status_;
    CachedText<std::string, std::uint16_t, std::uint16_t, std::uint8_t, std::uint8_t, std::uint16_t, std::uint8_t,
               std::uint8_t, std::int16_t, std::int16_t>
        limits_;
    CachedText<std::string, int, std::uint8_t, std::array<std::uint8_t, 3>, std::uint8_t, std::uint8_t,
               std::array<char, 3>, std::array<std::uint8_t, 6>, std::uint8_t>
        identity_;
};

// The two energy totals' cells by their bit patterns: the regen total stays
// the same through every row of positive power, the other through regen.
// A writer keeps to one dialect throughout.
class EnergyTotalTexts {
public:
    template <CsvDialect Dialect = CsvDialect::Comma>
    const std::string& energy(float total) {
        return cell<Dialect>(energy_, total);
    }
    template <CsvDialect Dialect = CsvDialect::Comma>
    const std::string& regen(float total) {
        return cell<Dialect>(regen_, total);
    }

private:
    template <CsvDialect Dialect>
    static const std::string& cell(CachedText<std::string, std::uint32_t>& kept, float total) {
        return kept.get([&](std::string& text) { writeEnergyTotal<Dialect>(text, total); }, floatBits(total));
    }
    CachedText<std::string, std::uint32_t> energy_;
    CachedText<std::string, std::uint32_t> regen_;
};

// The module-monitor group: the cells of each slot, and the group laid out
// from the printed slots for the file's column count, again only when a
// printed slot or the count of printed slots changed.
class ModuleMonitorTexts {
public:
    // The group as writeModuleMonitorColumns writes it, in `Dialect` (a
    // writer keeps to one throughout).
    template <CsvDialect Dialect = CsvDialect::Comma>
    const std::string& get(const PmsInfo& slots, std::uint32_t highestModuleNumber, std::uint8_t moduleColumns) {
        constexpr bool comma = Dialect == CsvDialect::Comma;
        if (refresh(slots, highestModuleNumber, moduleColumns, comma ? '.' : ',')) {
            group_.clear();
            beyondColumns_ = writeModuleMonitorColumns(group_, cells_, highestModuleNumber, moduleColumns,
                                                       kSeparatorOf<Dialect>);
        }
        return group_;
    }
    // What writeModuleMonitorColumns returned for the group last got.
    bool beyondColumns() const { return beyondColumns_; }
    // Goes up whenever the group is laid out again.
    std::uint64_t layouts() const { return layouts_; }

private:
    // Formats the printed slots whose records changed; true when the group
    // must be laid out again.
    bool refresh(const PmsInfo& slots, std::uint32_t highestModuleNumber, std::uint8_t moduleColumns,
                 char decimalPoint) {
        bool changed = !groupValid_ || highest_ != highestModuleNumber || columns_ != moduleColumns;
        const std::uint32_t printed = printedModuleMonitors(highestModuleNumber, moduleColumns);
        for (std::uint32_t m = 0; m < printed; ++m) {
            if (cellsValid_[m] && sameInput(cellRecords_[m], slots[m])) continue;
            formatModuleMonitorCells(slots[m], cells_[m], decimalPoint);
            cellRecords_[m] = slots[m];
            cellsValid_[m] = true;
            changed = true;
        }
        if (changed) {
            highest_ = highestModuleNumber;
            columns_ = moduleColumns;
            groupValid_ = true;
            ++layouts_;
        }
        return changed;
    }

    std::array<ModuleMonitorCells, kModuleMonitorSlots> cells_;
    std::array<PmsModuleRecord, kModuleMonitorSlots> cellRecords_{};
    std::array<bool, kModuleMonitorSlots> cellsValid_{};
    std::string group_;
    bool beyondColumns_ = false;
    std::uint32_t highest_ = 0;
    std::uint8_t columns_ = 0;
    bool groupValid_ = false;
    std::uint64_t layouts_ = 0;
};

// The battery pack and module groups around the energy totals, in the
// file's dialect.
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

// What the CSV writer keeps between rows.
struct RowCache {
    VinCache<std::string> vin;  // the VIN cell with its comma
    FaultGroupCache<std::string> fault;
    FaultDescriptionText faultDescription;
    DmcGroupCache<std::string> dmc;
    DmcRunTexts dmcRuns;
    BatteryGroupCache<BatteryTexts> battery;
    BatteryPartTexts batteryParts;
    EnergyTotalTexts totals;
    ChargerGroupCache<std::string> charger;
    ModuleMonitorTexts monitors;
};

}  // namespace strovik
