#pragma once
// The charger's text cells (model 2): the names its status and error bits
// stand for.

#include <array>
#include <cstdint>
#include <string>

namespace strovik {

// Single text cells of the charger group, without their commas.
void appendAimStatusNames(std::string& out, std::uint16_t statusBits);
void appendEltekStatus(std::string& out, std::uint8_t eltekStatus);
void appendEltekErrorBytes(std::string& out, const std::array<std::uint8_t, 3>& errors);
void appendEltekErrorNames(std::string& out, const std::array<std::uint8_t, 3>& errors);

}  // namespace strovik
