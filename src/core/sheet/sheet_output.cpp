#include "core/sheet/sheet_output.hpp"

#include "core/csv/number_format.hpp"

namespace strovik {

std::string sheetName(std::size_t part) {
    return part <= 1 ? std::string("Rows") : "Rows (part " + std::to_string(part) + ")";
}

std::string_view unquotedText(std::string_view csvText, std::string& scratch) {
    if (csvText.size() < 2 || csvText.front() != '"' || csvText.back() != '"') return csvText;
    readQuotedCsvText(csvText, 0, scratch);
    return scratch;
}

}  // namespace strovik
