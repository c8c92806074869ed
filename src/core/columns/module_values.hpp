#pragma once
// The values of the per-module columns: the battery modules' figures and
// the module monitors' numbers, each read from the row's records.

#include <optional>

#include "core/columns/column_model.hpp"

namespace strovik::columns {

std::optional<Number> moduleSoc(const RowInput& in, const Column& c);
std::optional<Number> cellVolts(const RowInput& in, const Column& c);
std::optional<Number> moduleCurrent(const RowInput& in, const Column& c);
std::optional<Number> pcbaTemperature(const RowInput& in, const Column& c);
std::optional<Number> cellTemperature(const RowInput& in, const Column& c);

// The decimals of a numeric module-monitor attribute (by its place); none
// for an attribute that is a text.
std::optional<int> monitorDecimals(std::size_t attribute);
// A module monitor's number; nothing where the row leaves the cell empty
// (a module it does not print yet).
std::optional<Number> monitorValue(const RowInput& in, const Column& c);

}  // namespace strovik::columns
