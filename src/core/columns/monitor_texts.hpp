#pragma once
// The module monitors' attribute cells: what each shows of a monitor's
// record, and how many monitors a row prints.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/log/records.hpp"

namespace strovik {

inline constexpr std::size_t kModuleMonitorAttributes = 25;

// One attribute: the record's value(s) its text depends on, packed into one
// number, and the writer of that text from the number alone. A writer that
// sees only its input cannot depend on anything the input leaves out, so a
// text can be kept while its input stays the same.
struct MonitorAttribute {
    std::uint64_t (*input)(const PmsModuleRecord&);
    void (*write)(std::string&, std::uint64_t);
    bool decimal = false;  // a number with a decimal point
};

// The attributes in the order of the header's attribute titles.
extern const std::array<MonitorAttribute, kModuleMonitorAttributes> kMonitorAttributes;

// One attribute's cell of a module monitor's record (from 0, in title order).
void appendModuleMonitorAttribute(std::string& out, const PmsModuleRecord& record, std::size_t attribute);

// How many module slots a row prints: highestModuleNumber, at most
// moduleColumns (and the slot count).
std::uint32_t printedModuleMonitors(std::uint32_t highestModuleNumber, std::uint8_t moduleColumns);

}  // namespace strovik
