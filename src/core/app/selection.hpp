#pragma once
// The selection shortcuts. They work on the catalogue's labels alone and
// never read a log file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/app_state.hpp"
#include "core/catalogue/name_case.hpp"

namespace strovik {

void clearAll(AppState& state);
void selectAll(AppState& state);
// Checks exactly the entries whose label holds "CHG" (resp. "DRV").
void selectAllCharge(AppState& state);
void selectAllDrive(AppState& state);

// Unchecks the entries of thresholdText kilobytes (1000 bytes) or less;
// the others keep their mark. The text is read like strtol reads a decimal
// number (leading blanks, a sign, digits; no digits is 0).
void clearSmallFiles(AppState& state, std::string_view thresholdText);

// The threshold in bytes for clearSmallFiles. Values beyond the 64-bit
// range saturate, so a huge text unchecks everything and a hugely negative
// one nothing.
std::int64_t smallFileThresholdBytes(std::string_view thresholdText);

// The size in bytes that a label carries (its fourth blank-separated word).
std::int64_t labelSizeBytes(std::string_view label);

// Narrowing for front ends that start from a selection: unchecks every
// checked entry of another kind.
void keepOnlyKind(AppState& state, LogKind kind);

// Checks exactly the entries whose file name matches one of `names`,
// ignoring case. Returns the names that matched no entry.
std::vector<std::string> selectByNames(AppState& state, std::span<const std::string> names);

}  // namespace strovik
