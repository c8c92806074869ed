#pragma once
// One output CSV file as the writers see it: its buffered stream, the shape
// its header line gave it, and the energy totals its rows accumulate.

#include <cstddef>
#include <cstdint>

#include "core/csv/output_buffer.hpp"

namespace strovik {

struct EnergyTotals {
    float totalEnergy = 0.0f;       // kWh, sum of positive battery power
    float totalRegenEnergy = 0.0f;  // kWh, sum of negative battery power
};

struct CsvFile {
    explicit CsvFile(ByteSink& sink, std::size_t bufferCapacity = OutputBuffer::kDefaultCapacity)
        : out(sink, bufferCapacity) {}

    OutputBuffer out;
    EnergyTotals totals;
    // Module-monitor titles per attribute in the header; every row writes
    // exactly this many values per attribute so that columns line up.
    std::uint8_t moduleColumns = 0;
    // Set when a row met a module monitor beyond moduleColumns (its values
    // have no column); the conversion reports it and clears it per file.
    bool modulesBeyondColumns = false;
};

}  // namespace strovik
