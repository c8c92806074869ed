#pragma once
// Reading the numbers and fault lists of CSV cells back, for tests that
// check the product's values against the CSV file it writes: an
// independent reading of the text, as a spreadsheet would read it.

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace strovik::testing {

// The cell without the blanks that pad it to its printed width.
inline std::string_view trimmedCell(std::string_view cell) {
    while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
    return cell;
}

// The number a numeric cell holds; nothing for an empty or odd cell.
inline std::optional<double> cellNumber(std::string_view cell) {
    cell = trimmedCell(cell);
    if (cell.empty()) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc{} || end != cell.data() + cell.size()) return std::nullopt;
    return value;
}

// Digits after the decimal point in a numeric cell (0 without one).
inline int cellDecimals(std::string_view cell) {
    cell = trimmedCell(cell);
    const std::size_t point = cell.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(cell.size() - point - 1);
}

// The entries of one "Fault Description" cell ("display : description",
// joined by " | "), in cell order.
inline std::vector<std::string_view> faultEntries(std::string_view cell) {
    constexpr std::string_view kSeparator = " | ";
    std::vector<std::string_view> entries;
    if (cell.empty()) return entries;
    for (;;) {
        const std::size_t bar = cell.find(kSeparator);
        entries.push_back(cell.substr(0, bar));
        if (bar == std::string_view::npos) break;
        cell.remove_prefix(bar + kSeparator.size());
    }
    return entries;
}

}  // namespace strovik::testing
