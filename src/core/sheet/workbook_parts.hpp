#pragma once
// The fixed parts of an .xlsx package around its sheets, as small
// templates: content types, relationships, the workbook with its sheet
// names, the styles (style 1 is the bold one of the title rows), and the
// start of a sheet up to its rows (frozen title row, column widths).

#include <cstddef>
#include <string>
#include <vector>

namespace strovik {

// The entry name of sheet `part` (from 1).
std::string sheetEntryName(std::size_t part);

std::string contentTypesXml(std::size_t sheets);
std::string packageRelationshipsXml();
std::string workbookXml(const std::vector<std::string>& sheetNames);
std::string workbookRelationshipsXml(std::size_t sheets);
std::string stylesXml();

// A sheet's XML before its rows: the title row frozen, the columns as wide
// as `widths` (a sheet's own width unit, 0 for the default). `first` is the
// sheet shown on opening.
std::string sheetStartXml(const std::vector<double>& widths, bool first);
// The longest sheetStartXml of `columns` columns can be.
std::size_t longestSheetStart(std::size_t columns);

// The width a sheet stores for a column that shows `characters` characters.
double storedColumnWidth(double characters);

// "A", "B", ..., "Z", "AA", ... for column `column` (from 0).
void appendColumnLetters(std::string& out, std::size_t column);

}  // namespace strovik
