#pragma once
// The two dialects of the CSV writer, and how a run of number cells goes
// from one to the other. A writer of number cells may write them in either
// directly: the cells are the same but for the separator after each and the
// decimal point.

#include <cstddef>
#include <cstdint>

namespace strovik {

enum class CsvDialect : std::uint8_t {
    Comma,      // the CSV: "," between cells, "." in numbers
    Semicolon,  // csv-eu: ";" between cells, "," in numbers
};

template <CsvDialect Dialect>
inline constexpr char kSeparatorOf = Dialect == CsvDialect::Comma ? ',' : ';';

// The number cell of `decimals` decimals that ends at `end`, its decimal
// point made the dialect's; a cell without one ("nan", "inf") stays as it
// is. The cell must be at least decimals + 1 characters long (its width
// sees to that). Returns `end`.
template <CsvDialect Dialect>
inline char* pointedFor(char* end, int decimals) {
    if constexpr (Dialect == CsvDialect::Semicolon) {
        char& point = end[-decimals - 1];
        if (point == '.') point = ',';
    }
    return end;
}

// pointedFor for a fixed-point cell (an integer count over a power of ten),
// which always holds its point.
template <CsvDialect Dialect>
inline char* fixedPointFor(char* end, int decimals) {
    if constexpr (Dialect == CsvDialect::Semicolon) end[-decimals - 1] = ',';
    return end;
}

// Turns `size` characters at `text`, number cells only (separators
// included), from the CSV into csv-eu in place: every "," made ";" and
// every "." made ",". For number runs just made in the CSV's punctuation,
// sixteen characters at a time.
void renderSemicolonNumbers(char* text, std::size_t size);

}  // namespace strovik
