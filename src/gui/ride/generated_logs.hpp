#pragma once
// Generated logs for the window's tests, behind a plain function: the
// generator's headers and Qt's keywords do not mix in one file.

#include <cstdint>
#include <string>

namespace strovik::gui::testing {

// A ride (or charge) of the model, `seconds` long, written to `path`.
void writeGeneratedLog(const std::string& path, int model, bool charge, double seconds, std::uint64_t seed);

}  // namespace strovik::gui::testing
