/*
 * Builds the fixed XML parts of an .xlsx package as strings, along with the opening of each sheet,
 * column widths and column letters. The parts refer to one another: the package relationships lead
 * to the workbook, whose sheets carry relationship ids that workbookRelationshipsXml maps to
 * files, and the content types name those same files. Sheet numbers run from 1 throughout, and the
 * same sheet count must go into every part, or a reference leads nowhere.
 */
#include "core/sheet/workbook_parts.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace strovik {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// The width of the widest digit of the default font, in pixels: the unit
// sheets measure columns in.
constexpr double kDigitPixels = 7.0;

// Everything before the optional cols element, in the order the schema demands. The pane freezes
// one row, so the titles stay in view and scrolling starts at A2. Only the first sheet is marked
// as the selected tab.
std::string sheetStart(bool first) {
    std::string xml(kDeclaration);
    xml += "<worksheet xmlns=\"";
    xml += kMain;
    xml += "\" xmlns:r=\"";
    xml += kRelationships;
    xml += "\"><sheetViews><sheetView ";
    if (first) xml += "tabSelected=\"1\" ";
    xml +=
        "workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
        "<selection pane=\"bottomLeft\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    return xml;
}

void appendNumber(std::string& out, double value) {
    std::array<char, 32> text{};
    // Gives the shortest digits that read back as the same double, with a point whatever the
    // locale. That takes at most 24 characters, so the 32 suffice.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    out.append(text.data(), result.ptr);
}

// The longest element sheetStartXml can write for column numbers of up to five digits and widths
// of up to 12 characters. 255.99609375 is 255 + 255/256, the largest width below 256 in the steps
// storedColumnWidth gives.
constexpr std::string_view kLongestCol = "<col min=\"16384\" max=\"16384\" width=\"255.99609375\" customWidth=\"1\"/>";

}  // namespace

std::string sheetEntryName(std::size_t part) { return "xl/worksheets/sheet" + std::to_string(part) + ".xml"; }

std::string contentTypesXml(std::size_t sheets) {
    std::string xml(kDeclaration);
    xml +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    // A part name is the entry's name with a slash in front, so sheetEntryName itself must not
    // start with one.
    for (std::size_t s = 1; s <= sheets; ++s)
        xml += "<Override PartName=\"/" + sheetEntryName(s) +
               "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    xml += "</Types>";
    return xml;
}

std::string packageRelationshipsXml() {
    std::string xml(kDeclaration);
    xml += "<Relationships xmlns=\"";
    xml += kPackageRelationships;
    xml +=
        "\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    return xml;
}

std::string workbookXml(const std::vector<std::string>& sheetNames) {
    std::string xml(kDeclaration);
    xml += "<workbook xmlns=\"";
    xml += kMain;
    xml += "\" xmlns:r=\"";
    xml += kRelationships;
    // The empty workbookView is needed: each sheet's workbookViewId of 0 points to it.
    xml += "\"><bookViews><workbookView/></bookViews><sheets>";
    // The names are the program's own ("Rows", "Rows (part 2)"): nothing
    // in them needs escaping.
    for (std::size_t s = 0; s < sheetNames.size(); ++s) {
        // The id has to match the one workbookRelationshipsXml gives the same sheet, so both count
        // from 1 in the same order.
        const std::string id = std::to_string(s + 1);
        xml += "<sheet name=\"" + sheetNames[s] + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
    }
    xml += "</sheets></workbook>";
    return xml;
}

std::string workbookRelationshipsXml(std::size_t sheets) {
    std::string xml(kDeclaration);
    xml += "<Relationships xmlns=\"";
    xml += kPackageRelationships;
    xml += "\">";
    for (std::size_t s = 1; s <= sheets; ++s) {
        xml += "<Relationship Id=\"rId" + std::to_string(s) + "\" Type=\"";
        xml += kWorksheetType;
        // Targets are relative to the xl folder, so this is sheetEntryName without its "xl/": a
        // change to one needs the other changed too.
        xml += "\" Target=\"worksheets/sheet" + std::to_string(s) + ".xml\"/>";
    }
    // Styles and shared strings take the ids after the last sheet, so that none is used twice:
    // with 2 sheets, rId3 and rId4.
    xml += "<Relationship Id=\"rId" + std::to_string(sheets + 1) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/>";
    xml += "<Relationship Id=\"rId" + std::to_string(sheets + 2) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
           "Target=\"sharedStrings.xml\"/></Relationships>";
    return xml;
}

// Cells choose a style by its position in cellXfs: 0 is plain, 1 is bold through fontId 1. New
// entries belong at the end, with the count raised, or existing numbers change meaning. The first
// two fills are the ones spreadsheet programs reserve, none and gray125.
std::string stylesXml() {
    std::string xml(kDeclaration);
    xml += "<styleSheet xmlns=\"";
    xml += kMain;
    xml +=
        "\"><fonts count=\"2\">"
        "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>";
    return xml;
}

std::string sheetStartXml(const std::vector<double>& widths, bool first) {
    std::string xml = sheetStart(first);
    // The schema does not allow a cols element without a col, so none is written.
    if (widths.empty()) return xml;
    xml += "<cols>";
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const std::string number = std::to_string(c + 1);
        xml += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"";
        appendNumber(xml, widths[c]);
        xml += "\" customWidth=\"1\"/>";
    }
    xml += "</cols>";
    return xml;
}

// An upper bound on the size of sheetStartXml for that many columns, within the limits of
// kLongestCol. It takes the first sheet's opening, which is longer by the tabSelected attribute.
std::size_t longestSheetStart(std::size_t columns) {
    const std::size_t cols = columns == 0 ? 0 : std::string_view("<cols></cols>").size() + columns * kLongestCol.size();
    return sheetStart(true).size() + cols;
}

double storedColumnWidth(double characters) {
    // Whole pixels: the characters' digits plus the cell's margins (5 px),
    // in 256ths of a character.
    if (characters <= 0.0) return 0.0;
    // For 10 characters: (70 + 5) / 7 * 256 is 2742.86, cut to 2742, and 2742 / 256 gives
    // 10.7109375.
    return std::floor((characters * kDigitPixels + 5.0) / kDigitPixels * 256.0) / 256.0;
}

void appendColumnLetters(std::string& out, std::size_t column) {
    std::array<char, 8> letters{};
    std::size_t count = 0;
    // Letters have no zero digit, hence the n - 1 in both places. Column 27 starts as n = 28: 27 %
    // 26 gives B, then n = 27 / 26 = 1 gives A. They come last letter first and are appended in
    // reverse, as AB; 25 gives Z and 26 gives AA.
    for (std::size_t n = column + 1; n > 0 && count < letters.size(); n = (n - 1) / 26)
        letters[count++] = static_cast<char>('A' + (n - 1) % 26);
    while (count > 0) out.push_back(letters[--count]);
}

}  // namespace strovik
