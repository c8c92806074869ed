/*
 * Turns a format's name, matched exactly and in lower case, into its value, and gives a file name
 * the extension that goes with a format.
 */
#include "core/sheet/output_format.hpp"

namespace strovik {

std::optional<OutputFormat> outputFormatNamed(std::string_view name) {
    if (name == "csv") return OutputFormat::Csv;
    if (name == "csv-eu") return OutputFormat::CsvEu;
    if (name == "xlsx" && kXlsxAvailable) return OutputFormat::Xlsx;
    return std::nullopt;
}

std::string withFormatExtension(std::string name, OutputFormat format) {
    constexpr std::string_view kCsv = ".csv";
    // CsvEu keeps .csv, and a name without that ending comes back unchanged.
    if (format == OutputFormat::Xlsx && name.ends_with(kCsv))
        name.replace(name.size() - kCsv.size(), kCsv.size(), ".xlsx");
    return name;
}

}  // namespace strovik
