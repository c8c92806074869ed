#include "core/columns/charger_texts.hpp"

#include <span>

#include "core/format/number_format.hpp"

namespace strovik {

namespace {

struct StatusDef {
    std::uint16_t mask;
    std::string_view name;
};

// Tested against the AIM status bits, in this order.
constexpr std::array<StatusDef, 13> aimStatusDefs = {{
    {0x0008, "Side Stand Up"},
    {0x0010, "Start Pressed"},
    {0x0020, "Mode Pressed"},
    {0x0040, "Clutch In"},
    {0x0080, "Brake Applied"},
    {0x0100, "Battery Interlock Open"},
    {0x0200, "Charger Failure"},
    {0x0400, "Isolation Breakdown"},
    {0x0800, "Charger Fan Overcurrent"},
    {0x1000, "Gear Sensor Fail"},
    {0x2000, "Side Stand Sensor Fail"},
    {0x4000, "OK to Charge"},
    {0x8000, "Charger Fan On"},
}};

// Charger status 1 to 4; any other value is printed as its number.
constexpr std::array<std::string_view, 4> aimChargerStatusStrings = {
    "Idle",
    "Charge",
    "Recoverable Error",
    "Non-recoverable Error",
};

// Tested against the 24-bit charger error word, in this order. The first two
// have no known bit in the error bytes; their empty masks keep them out of
// the list.
constexpr std::array<StatusDef, 10> eltekStatusDefs = {{
    {0x0000, "CNTCOMMFAIL"},
    {0x0000, "DCUVS"},
    {0x0200, "MODFAIL"},
    {0x0080, "CURRLIM"},
    {0x0040, "LOWTEMP"},
    {0x0020, "HIGHTEMP"},
    {0x0010, "LOWMAINS"},
    {0x0008, "HIGHMAINS"},
    {0x0004, "SCICOMMFAIL"},
    {0x0001, "DCOVS"},
}};

// The names whose mask shares a bit with value, in table order, " | " between.
void appendMatchingNames(std::string& out, std::span<const StatusDef> defs, std::uint32_t value) {
    int written = 0;
    for (const StatusDef& def : defs) {
        if ((def.mask & value) == 0) continue;
        if (written != 0) out.append(" | ");
        out.append(def.name);
        ++written;
    }
}

}  // namespace

void appendAimStatusNames(std::string& out, std::uint16_t statusBits) {
    appendMatchingNames(out, aimStatusDefs, statusBits);
}

void appendEltekStatus(std::string& out, std::uint8_t eltekStatus) {
    if (eltekStatus >= 1 && eltekStatus <= aimChargerStatusStrings.size())
        out.append(aimChargerStatusStrings[eltekStatus - 1u]);
    else
        appendInt(out, eltekStatus);
}

void appendEltekErrorBytes(std::string& out, const std::array<std::uint8_t, 3>& errors) {
    // Most significant error byte first.
    for (int i = 2; i >= 0; --i) {
        out.append("0x");
        appendHex(out, errors[static_cast<std::size_t>(i)], 2);
        if (i > 0) out.push_back(' ');
    }
}

void appendEltekErrorNames(std::string& out, const std::array<std::uint8_t, 3>& errors) {
    const std::uint32_t word = std::uint32_t{errors[2]} << 16 | std::uint32_t{errors[1]} << 8 | errors[0];
    appendMatchingNames(out, eltekStatusDefs, word);
}

}  // namespace strovik
