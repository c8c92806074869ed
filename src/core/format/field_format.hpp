#pragma once
// Bit-mark texts and array extremes shared by the column groups.

#include <cstdint>
#include <span>
#include <string>

namespace strovik {

// Bits 7..0 as '!' (set) or '.', a blank after the fourth: 9 chars + NUL.
void convertHexToBinary(std::span<char, 10> text, unsigned value);
// Bits 7..0, a set bit n as the digit n+1, clear as '.', each followed by a
// blank: 16 chars + NUL.
void convertModuleHexToBinary(std::span<char, 17> text, unsigned value);
// Bits 0..3 (lowest first), set as '.', clear as '1': 4 chars + NUL.
void convertCellHexToBinaryReverse(std::span<char, 5> text, unsigned value);

// First smallest / largest element, strictly beating 32767 / -32767.
// position (1-based) is written only when an element beats the start
// value; the result is the final position byte. extreme may be null.
int getIntArrayMin(std::span<const std::int16_t> values, std::uint8_t& position, std::int16_t* minimum);
int getIntArrayMax(std::span<const std::int16_t> values, std::uint8_t& position, std::int16_t* maximum);

// Appending forms of the three mark texts (no NUL).
void appendHexToBinary(std::string& out, unsigned value);
void appendModuleHexToBinary(std::string& out, unsigned value);
void appendCellHexToBinaryReverse(std::string& out, unsigned value);

}  // namespace strovik
