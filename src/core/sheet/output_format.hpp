#pragma once
// The formats a conversion writes: the CSV, a CSV for spreadsheets set up
// for a decimal comma, and an .xlsx workbook.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace strovik {

enum class OutputFormat : std::uint8_t { Csv = 0, CsvEu = 1, Xlsx = 2 };

// A build without zlib writes no .xlsx.
#ifdef STROVIK_NO_XLSX
inline constexpr bool kXlsxAvailable = false;
#else
inline constexpr bool kXlsxAvailable = true;
#endif

// "csv", "csv-eu", "xlsx"; nothing for any other text (nor for "xlsx" in a
// build without it).
std::optional<OutputFormat> outputFormatNamed(std::string_view name);

// A name made for the CSV ("... .csv") with the format's extension.
std::string withFormatExtension(std::string name, OutputFormat format);

}  // namespace strovik
