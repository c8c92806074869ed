#pragma once
// The three per-model fault tables. Their order is part of the output:
// matching entries are printed in table order.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace strovik {

inline constexpr std::uint8_t FAULT_KIND_VEHICLE = 0;  // matched by one fault-mask bit
inline constexpr std::uint8_t FAULT_KIND_DMC = 1;      // matched by the drive-controller code

struct FaultEntry {
    std::uint8_t kind;
    std::uint32_t faultNumber;
    std::uint64_t matchValue;
    std::string_view displayText;  // exact, trailing blanks included
    std::string_view description;
};

extern const std::array<FaultEntry, 133> faultList;         // model 0
extern const std::array<FaultEntry, 105> faultListQuenta;   // model 1
extern const std::array<FaultEntry, 106> faultListMorvane;  // model 2

std::span<const FaultEntry> faultTableFor(int logSelectedBike);

// The seven fault bytes, byte 0 most significant, as bits 63..8 of a mask.
void bigToLittleEndian7(const std::array<std::uint8_t, 7>& faultBytes, std::uint64_t& faultMask);

// The match rule of one entry against a row's fault mask and DMC code.
bool faultEntryMatches(const FaultEntry& entry, std::uint64_t faultMask, std::uint8_t faultCode);

// Calls `each` with every entry of the model's table that the seven fault
// bytes and the drive controller's fault code match, in table order: the
// one match rule of every fault list.
template <class Each>
void forEachMatchingFault(const std::array<std::uint8_t, 7>& faultBytes, std::uint8_t faultCode, int logSelectedBike,
                          Each each) {
    std::uint64_t faultMask = 0;
    bigToLittleEndian7(faultBytes, faultMask);
    for (const FaultEntry& entry : faultTableFor(logSelectedBike))
        if (faultEntryMatches(entry, faultMask, faultCode)) each(entry);
}

}  // namespace strovik
