// The csv-eu file and the .xlsx workbook against the CSV, over generated
// logs of every model, damaged ones included: the same rows and cells, value
// for value. The workbook is read back by xlsx_cells.py.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/csv/csv_writer.hpp"
#include "core/log/log_session.hpp"
#include "core/output/buffered_csv.hpp"
#include "core/platform/temp_file.hpp"
#include "core/sheet/workbook_sink.hpp"
#include "core/sheet/xlsx_output.hpp"
#include "core/text/windows_1252.hpp"
#include "log_generator.hpp"
#include "testing/csv_reader.hpp"
#include "testing/temp_folder.hpp"

namespace strovik::loggen {
namespace {

// The fallback VIN holds every character that makes the one format or the
// other quote a text, and the customer code a comma and a quote.
const std::string kUserVin = "USER; \"VIN\", 1";

// Puts a comma and a quote into the log's texts by replacing each "SVK" with three other bytes.
// The length must stay the same, or every record after the first replacement would shift and the
// log would no longer parse.
std::string withOddCustomerCode(std::string log) {
    for (std::size_t at = log.find("SVK"); at != std::string::npos; at = log.find("SVK", at + 3))
        log.replace(at, 3, ",\"K");
    return log;
}

// ---- The workbook, as xlsx_cells.py prints it ----------------------------

struct ReadCell {
    char kind;  // 'n' or 's'
    std::string value;
};

// One sheet of the listing, its title row included as rows[0]. A cell the listing does not mention
// is nullopt, and a row is only as long as its last listed cell, so rows of one sheet may differ
// in length.
struct Sheet {
    std::string name;
    bool frozen = false;
    std::vector<std::vector<std::optional<ReadCell>>> rows;
};

// Undoes the backslash escapes that keep a cell's value on one line of the listing. It works from
// left to right and takes an escaped character together with its backslash, so an escaped
// backslash followed by a "t" stays a backslash and a "t" and does not become a tab. A lone
// backslash at the very end is kept.
std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char c = text[++i];
        out.push_back(c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c);
    }
    return out;
}

// Runs the script on the workbook and parses its listing line by line. A line is "sheet" with a
// name and a frozen mark, "row" with a number, or a column number with a kind and a value, parted
// by tabs. The order matters: a row goes into the latest sheet and a cell into the latest row, so
// neither may come before its parent.
std::vector<Sheet> readWorkbook(const std::filesystem::path& workbook, const std::filesystem::path& folder) {
    const std::filesystem::path listing = folder / "cells.txt";
    const std::string command = std::string("python3 '") + STROVIK_XLSX_CELLS + "' '" + workbook.string() + "' > '" +
                                listing.string() + "'";
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
    // functions returning void.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(listing, std::ios::binary);
    std::vector<Sheet> sheets;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        const std::string first = line.substr(0, tab);
        const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (first == "sheet") {
            const std::size_t second = rest.find('\t');
            sheets.push_back({rest.substr(0, second), rest.substr(second + 1) == "frozen", {}});
        } else if (first == "row") {
            const std::size_t r = std::stoul(rest);
            // Row numbers count from 1 within each sheet. With one row stored the next must be 2;
            // a 3 there means that a row was left out.
            EXPECT_EQ(r, sheets.back().rows.size() + 1) << "rows not in order or one missing";
            sheets.back().rows.emplace_back();
        } else {
            const std::size_t column = std::stoul(first);
            std::vector<std::optional<ReadCell>>& row = sheets.back().rows.back();
            // Columns count from 0 and empty ones are not listed. Cells at 0 and 3 give a row of
            // four entries, with 1 and 2 left as nullopt.
            if (row.size() <= column) row.resize(column + 1);
            // The kind is one character and a separator follows it, so the value begins at index
            // 2: "n", a tab and "3.5" give 'n' and "3.5".
            row[column] = ReadCell{rest[0], unescaped(rest.substr(2))};
        }
    }
    return sheets;
}

// Reads the whole text as a number; anything left over fails the test. An empty text would pass as
// 0, which is why the workbook comparison deals with empty CSV cells before it comes here.
double numberOf(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_EQ(*end, '\0') << "\"" << text << "\" is not a number";
    return value;
}

// Writes a workbook to `path` as a conversion does: into a temporary file
// in its folder, renamed when complete. `fill` gives it its rows.
template <class Fill>
bool writeWorkbook(const std::filesystem::path& path, const XlsxSettings& settings, Fill fill) {
    // Being in the target's own folder keeps the temporary file on the same file system, so that
    // it can be renamed into place without copying.
    platform::TempFile file(path.parent_path());
    if (!file.isOpen()) return false;
    TempFileWorkbookSink sink(file);
    XlsxOutput xlsx(sink, settings);
    fill(xlsx);
    // The order is binding: the workbook is completed, then the file closed, then renamed. The
    // first step to fail stops the chain, so an incomplete workbook never gets the final name.
    return xlsx.finish() && file.close() && file.commit(path);
}

// ---- The three formats of one log -----------------------------------------

struct Outputs {
    testing::CsvTable csv;
    testing::CsvTable eu;
    std::vector<Sheet> workbook;
    // Entry c describes column c in all three formats; its kind decides whether the comparisons
    // treat a cell as a number or as text.
    std::vector<ColumnTitle> titles;
};

// Starts each reading with a fresh LogState, so nothing learnt from one log reaches the next, even
// when several logs feed the same consumer.
LogStatus readRows(const std::string& log, int model, RowConsumer& rows, const std::string& userVin = kUserVin) {
    LogState state;
    state.logSelectedBike = model;
    std::istringstream in(log);
    return readLogRows(state, in, userVin, rows);
}

// Reads the same log three times, once for each format, and expects the same outcome each time.
// The results are only collected here; comparing them is left to the two functions below. A small
// rowsPerSheet makes a short log spill over into further sheets.
Outputs convertAll(const std::string& log, int model, std::uint8_t columns, LogOutcome expected,
                   const testing::TempFolder& folder, std::uint32_t rowsPerSheet = kSheetRows) {
    Outputs outputs;
    outputs.titles = columnTitles(model, columns);

    for (const CsvDialect dialect : {CsvDialect::Comma, CsvDialect::Semicolon}) {
        StringSink sink;
        BufferedCsv csvBuffered(sink);
        CsvFile& csv = csvBuffered.csv;
        csv.dialect = dialect;
        writeCompleteRowHeader(csv, model, columns);
        CsvRowWriter csvRows(csv);
        EXPECT_EQ(readRows(log, model, csvRows), expected);
        // Must come before sink.data is read, as the last rows may still be waiting in the buffer.
        EXPECT_TRUE(csvBuffered.out.finish());
        testing::CsvTable& table = dialect == CsvDialect::Comma ? outputs.csv : outputs.eu;
        table = testing::readCsv(sink.data, dialect == CsvDialect::Comma ? ',' : ';');
        EXPECT_EQ(table.error, "");
    }

    const std::filesystem::path path = folder.path() / "rows.xlsx";
    EXPECT_TRUE(writeWorkbook(path, {.rowsPerSheet = rowsPerSheet}, [&](XlsxOutput& xlsx) {
        // The titles are handed over before any row, since each sheet begins with them.
        xlsx.titles(outputs.titles);
        SheetRowWriter xlsxRows(xlsx, columns);
        EXPECT_EQ(readRows(log, model, xlsxRows), expected);
    }));
    outputs.workbook = readWorkbook(path, folder.path());
    return outputs;
}

// Derives each expected csv-eu cell from the CSV cell. Only number columns below the title row
// change, from "12.5" to "12,5"; titles and texts must match as they are, so a full stop inside a
// text has to survive.
void expectEuEqualsCsv(const Outputs& o) {
    ASSERT_EQ(o.eu.rows.size(), o.csv.rows.size());
    for (std::size_t r = 0; r < o.csv.rows.size(); ++r) {
        const std::vector<std::string>& csvRow = o.csv.rows[r];
        ASSERT_EQ(o.eu.rows[r].size(), csvRow.size()) << "row " << r;
        for (std::size_t c = 0; c < csvRow.size(); ++c) {
            std::string expected = csvRow[c];
            if (r > 0 && o.titles[c].kind == CellKind::Number)
                for (char& ch : expected)
                    if (ch == '.') ch = ',';
            ASSERT_EQ(o.eu.rows[r][c], expected) << "row " << r << ", " << o.titles[c].text;
        }
    }
}

// The rows of the sheets, in order, their title rows left out.
void expectWorkbookEqualsCsv(const Outputs& o, std::size_t rowsPerSheet) {
    // An ASSERT in these helpers leaves only the helper, not the test that called it.
    ASSERT_FALSE(o.workbook.empty());
    // Counts data rows across all sheets and is not reset at a new one. It starts at 1 because row
    // 0 of the CSV holds the titles, which every sheet is compared with separately.
    std::size_t csvRow = 1;
    for (std::size_t s = 0; s < o.workbook.size(); ++s) {
        const Sheet& sheet = o.workbook[s];
        EXPECT_EQ(sheet.name, sheetName(s + 1));
        EXPECT_TRUE(sheet.frozen) << sheet.name;
        ASSERT_FALSE(sheet.rows.empty());
        EXPECT_LE(sheet.rows.size(), rowsPerSheet);
        if (s + 1 < o.workbook.size()) {
            EXPECT_EQ(sheet.rows.size(), rowsPerSheet) << "a sheet not full before the next";
        }
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            // at() throws when the workbook has more rows than the CSV, which fails the test. Too
            // few rows are caught by the count after the loop.
            const std::vector<std::string>& expected = r == 0 ? o.csv.rows[0] : o.csv.rows.at(csvRow++);
            const std::vector<std::optional<ReadCell>>& row = sheet.rows[r];
            // A shorter row is fine, since empty cells at its end are not listed; a longer one
            // would hold cells the CSV lacks.
            ASSERT_LE(row.size(), expected.size()) << sheet.name << " row " << r;
            for (std::size_t c = 0; c < expected.size(); ++c) {
                const std::optional<ReadCell> cell = c < row.size() ? row[c] : std::nullopt;
                const std::string where = sheet.name + " row " + std::to_string(r) + ", " + o.titles[c].text;
                // An empty CSV cell must be absent from the workbook; a cell holding an empty text
                // would fail.
                if (expected[c].empty()) {
                    EXPECT_FALSE(cell.has_value()) << where;
                    continue;
                }
                ASSERT_TRUE(cell.has_value()) << where;
                // A workbook has no numeric form for NaN or infinity, so these must arrive as
                // texts even in a number column. Titles are texts in every column.
                const bool number = r > 0 && o.titles[c].kind == CellKind::Number &&
                                    expected[c].find("nan") == std::string::npos &&
                                    expected[c].find("inf") == std::string::npos;
                if (number) {
                    ASSERT_EQ(cell->kind, 'n') << where << ": " << expected[c];
                    // Compares values and not spelling: "0.50" and "0.5" are equal. There is no
                    // tolerance, so a digit lost on the way to the workbook shows up.
                    ASSERT_EQ(numberOf(cell->value), numberOf(expected[c])) << where;
                } else {
                    ASSERT_EQ(cell->kind, 's') << where;
                    // The CSV's bytes are Windows-1252 and the workbook's are UTF-8, so the
                    // expected text is converted first.
                    ASSERT_EQ(cell->value, text::windows1252ToUtf8(expected[c])) << where;
                }
            }
        }
    }
    EXPECT_EQ(csvRow, o.csv.rows.size()) << "rows missing from the workbook";
}

struct FormatCase {
    const char* name;
    int model;
    RideKind kind;
    int monitors;
    std::uint8_t headerColumns;
    DamageKind damage = DamageKind::None;
};

// Makes GoogleTest print the case's name in its messages instead of the bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Makes the log of one case. The seed depends on the model alone, so cases of the same model share
// it: 1602 for both cases of model 2. The customer code is changed last, on the finished bytes,
// after any damage has been done.
std::string generatedLog(const FormatCase& c, double seconds = 120) {
    GeneratorOptions o = typicalOptions(c.model, c.kind);
    o.durationSeconds = seconds;
    o.moduleMonitors = c.monitors;
    o.seed = 1600 + static_cast<std::uint64_t>(c.model);
    o.damage = c.damage;
    o.vin.reset();  // the rows take the fallback VIN
    EXPECT_EQ(validateOptions(o), "");
    std::ostringstream generated;
    generateLog(o, generated);
    return withOddCustomerCode(generated.str());
}

class SheetFormatsOfGeneratedLogs : public ::testing::TestWithParam<FormatCase> {};

// Damaged logs go through the same comparisons as whole ones: the outcome must be Damaged, yet the
// rows read up to that point must still agree in all three formats.
TEST_P(SheetFormatsOfGeneratedLogs, HoldTheCsvCells) {
    const FormatCase& c = GetParam();
    const LogOutcome expected = c.damage == DamageKind::None ? LogOutcome::Ok : LogOutcome::Damaged;
    testing::TempFolder folder;
    const Outputs o = convertAll(generatedLog(c), c.model, c.headerColumns, expected, folder);
    // Keeps the comparisons below from passing on an almost empty table. The title row counts
    // among the 20.
    ASSERT_GT(o.csv.rows.size(), 20u);
    expectEuEqualsCsv(o);
    expectWorkbookEqualsCsv(o, kSheetRows);
    EXPECT_EQ(o.workbook.size(), 1u);
    // Nothing but the workbook and its listing: no scratch file, no temporary one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

const FormatCase kFormatCases[] = {
    {"Model0Ride", 0, RideKind::Drive, 6, 7},
    {"Model0ChargeTruncated", 0, RideKind::Charge, 0, 0, DamageKind::Truncate},
    {"Model1Ride", 1, RideKind::Drive, 2, 2},
    {"Model1RideUnknownTag", 1, RideKind::Drive, 2, 2, DamageKind::UnknownTag},
    {"Model2Ride", 2, RideKind::Drive, 7, 7},
    {"Model2ChargeBadMarker", 2, RideKind::Charge, 3, 7, DamageKind::BadMarker},
};

// The last argument turns a case's name into part of the test's name, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(GeneratedLogs, SheetFormatsOfGeneratedLogs, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sheet full to its last row goes on in a sheet named with its part, the
// titles repeated; no row lost or doubled at the seams.
TEST(XlsxOutput, RowsBeyondASheetGoOnInParts) {
    const FormatCase c{"Model2Ride", 2, RideKind::Drive, 7, 7};
    testing::TempFolder folder;
    constexpr std::uint32_t kRowsPerSheet = 40;
    const Outputs o = convertAll(generatedLog(c, 60), c.model, c.headerColumns, LogOutcome::Ok, folder, kRowsPerSheet);
    const std::size_t dataRows = o.csv.rows.size() - 1;
    // With 40 rows to a sheet, one of them the titles, 39 are left for data. More than 78 data
    // rows therefore need at least three sheets, so there are at least two seams to check.
    ASSERT_GT(dataRows, 2 * (kRowsPerSheet - 1));
    // Division by 39, rounded up: 78 data rows give 116 / 39 = 2 sheets, 79 give 117 / 39 = 3.
    EXPECT_EQ(o.workbook.size(), (dataRows + kRowsPerSheet - 2) / (kRowsPerSheet - 1));
    expectWorkbookEqualsCsv(o, kRowsPerSheet);
}

// The first two columns of every row: enough to show where the rows go.
class FirstColumns final : public RowConsumer {
public:
    // Keeps a reference only, so the output must outlive this consumer.
    explicit FirstColumns(SheetOutput& out) : out_(out) {}
    void row(const RowSnapshot& row) override {
        // The view stops one character short of the array's end, so the last element does not
        // become part of the cell.
        const std::string_view timestamp(row.entry.timestamp.data(), row.entry.timestamp.size() - 1);
        const SheetCell cells[] = {{0, false, false, row.vin}, {1, false, false, timestamp}};
        out_.row(cells);
        ++rows;
    }
    // Counts the rows handed on; the test works out the expected length of the second sheet from
    // it.
    std::uint64_t rows = 0;

private:
    SheetOutput& out_;
};

// At the real limit, over a generated log of more rows than a sheet holds:
// the first sheet full to its last row, the rest in the second under the
// titles again. Two columns a row: the split does not depend on the cells,
// and every column of a million rows would take minutes.
TEST(XlsxOutput, ALogOfMoreRowsThanASheetHoldsGoesOnInASecondSheet) {
    GeneratorOptions o = typicalOptions(1, RideKind::Drive);
    o.dmcRecordsPerSecond = 50;
    // 50 records a second for 21 000 seconds. An .xlsx sheet holds at most 1 048 576 rows, titles
    // included, so this many rows leave 1 425 for the second sheet.
    o.durationSeconds = 21000;  // 1 050 000 rows
    ASSERT_EQ(validateOptions(o), "");
    std::ostringstream generated;
    generateLog(o, generated);

    testing::TempFolder folder;
    const std::filesystem::path path = folder.path() / "long.xlsx";
    std::uint64_t rows = 0;
    ASSERT_TRUE(writeWorkbook(path, {}, [&](XlsxOutput& xlsx) {
        xlsx.titles(columnTitles(1, 0));
        FirstColumns firstColumns(xlsx);
        EXPECT_EQ(readRows(generated.str(), 1, firstColumns), LogOutcome::Ok);
        // Copied out here because the consumer is gone once the lambda returns.
        rows = firstColumns.rows;
        EXPECT_EQ(xlsx.sheets(), 2u);
    }));
    // The 1 stands for the title row. Without this check a shorter log could leave the split
    // untested.
    ASSERT_GT(rows + 1, kSheetRows);

    const std::filesystem::path listing = folder.path() / "count.txt";
    // With --count the script gives the number of rows in each sheet and not the cells, which
    // keeps the listing to a few lines.
    const std::string command = std::string("python3 '") + STROVIK_XLSX_CELLS + "' --count '" + path.string() +
                                "' > '" + listing.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(listing);
    const std::string counted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first sheet takes kSheetRows - 1 data rows below its titles; the second holds the rest
    // and a title row of its own.
    const std::uint64_t secondSheetRows = 1 + rows - (kSheetRows - 1);
    EXPECT_EQ(counted, "sheet\tRows\tfrozen\nrows\t" + std::to_string(kSheetRows) +
                           "\nsheet\tRows (part 2)\tfrozen\nrows\t" + std::to_string(secondSheetRows) + "\n");
}

// ---- Read back by the programs that open workbooks -------------------------

// A Python that has openpyxl, or nothing.
std::optional<std::string> pythonWithOpenpyxl() {
    // Tries the python3 on the PATH first. That one may belong to a virtual environment without
    // openpyxl while the system's own has it, hence the second attempt.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import openpyxl' 2>/dev/null").c_str()) == 0) return python;
    return std::nullopt;
}

bool haveLibreOffice() { return std::system("libreoffice --version > /dev/null 2>&1") == 0; }

// The CSV and the workbook of `logs` converted one after another into one
// file each, as a batch is; both written to `folder`.
void writeCsvAndWorkbook(const std::vector<std::string>& logs, int model, std::uint8_t columns,
                         const std::string& userVin, const std::filesystem::path& folder) {
    // One header and one row writer serve all the logs, so the rows of a later log follow directly
    // on those of the one before, without a second title line. The workbook below is filled in the
    // same way.
    StringSink sink;
    BufferedCsv csvBuffered(sink);
    CsvFile& csv = csvBuffered.csv;
    writeCompleteRowHeader(csv, model, columns);
    CsvRowWriter csvRows(csv);
    // The outcome is dropped because damaged logs are among the cases; what counts here is that
    // both files hold the same rows.
    for (const std::string& log : logs) (void)readRows(log, model, csvRows, userVin);
    ASSERT_TRUE(csvBuffered.out.finish());
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // reader opens it. Binary mode keeps line ends inside the texts unchanged.
    std::ofstream(folder / "rows.csv", std::ios::binary) << sink.data;
    ASSERT_TRUE(writeWorkbook(folder / "rows.xlsx", {}, [&](XlsxOutput& xlsx) {
        xlsx.titles(columnTitles(model, columns));
        SheetRowWriter xlsxRows(xlsx, columns);
        for (const std::string& log : logs) (void)readRows(log, model, xlsxRows, userVin);
    }));
}

// xlsx_readback.py's verdict: empty when every cell equals the CSV's.
std::string readBack(const std::string& python, const char* reader, const std::filesystem::path& folder) {
    // Named after the reader, so that the second reader does not overwrite the verdict of the
    // first.
    const std::filesystem::path verdict = folder / (std::string(reader) + ".txt");
    const std::string command = python + " '" + STROVIK_XLSX_READBACK + "' " + reader + " '" +
                                (folder / "rows.xlsx").string() + "' '" + (folder / "rows.csv").string() + "' > '" +
                                verdict.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(verdict);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed run never yields an empty text, even if the script printed nothing, because the
    // status is put in front. Output from a run that ended with 0 is passed on too and fails the
    // caller's comparison with "".
    return status == 0 ? said : "exit status " + std::to_string(status) + ": " + said;
}

struct ReadBackCase {
    const char* name;
    // The name inside stays empty in the table below; tests and messages use the name of the outer
    // struct.
    FormatCase log;
    // Puts control characters and bytes outside ASCII into the VIN and the customer code.
    bool hostile;
    int logs;  // more than 1: a batch
    bool libreOffice;
};

void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }

class WorkbookReadBack : public ::testing::TestWithParam<ReadBackCase> {};

// Has other programs judge the workbook, so a mistake shared by the writer and xlsx_cells.py would
// not go unnoticed. Both files are written once and each reader compares the same pair.
TEST_P(WorkbookReadBack, EveryCellEqualsTheCsvs) {
    const ReadBackCase& c = GetParam();
    const std::optional<std::string> python = pythonWithOpenpyxl();
    if (!python) GTEST_SKIP() << "no Python with openpyxl (Debian: python3-openpyxl)";
    std::string vin = kUserVin;
    std::vector<std::string> logs;
    for (int n = 0; n < c.logs; ++n) {
        FormatCase log = c.log;
        // Each log of a batch is 30 seconds longer than the one before: 60, 90 and 120 seconds for
        // three.
        std::string bytes = generatedLog(log, 60 + 30 * n);
        if (c.hostile) {
            // Looks for the bytes that withOddCustomerCode() has put in, so the two must be
            // changed together. Three bytes again replace three, which keeps the records in place.
            for (std::size_t at = bytes.find(",\"K"); at != std::string::npos; at = bytes.find(",\"K", at + 3))
                bytes.replace(at, 3, "\xFF\x01\x9D");
        }
        logs.push_back(std::move(bytes));
    }
    // Texts no UTF-8 workbook could hold as bytes: every byte 0x80-0xFF,
    // control characters, a CR LF, markup, texts that look like escapes
    // (one beside a control's escape), white space at the end; as the VIN
    // of every row and in the customer code.
    if (c.hostile) {
        vin.clear();
        // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop
        // would never end.
        for (int b = 0x80; b <= 0xFF; ++b) vin.push_back(static_cast<char>(b));
        // In workbook texts _xHHHH_ stands for a character code. Near the end, 0x01 escaped as
        // _x0001_ gives _xABCD_x0001_x0041_, where the escape's own underscores also complete
        // _xABCD_ and _x0041_. A writer that looks only at the original text would miss both.
        vin += "\x01\x02\x1F\x7F\r\n\t<&>\"_x0041_, _x005F_x0041_ _xabcd_ _xABCD\x01x0041_ ";
    }
    testing::TempFolder folder;
    writeCsvAndWorkbook(logs, c.log.model, c.log.headerColumns, vin, folder.path());
    EXPECT_EQ(readBack(*python, "openpyxl", folder.path()), "");
    if (!c.libreOffice) return;
    // Comes after the openpyxl comparison, so that one has already counted when LibreOffice is not
    // installed.
    if (!haveLibreOffice()) GTEST_SKIP() << "no LibreOffice (Debian: libreoffice-calc-nogui)";
    EXPECT_EQ(readBack(*python, "libreoffice", folder.path()), "");
}

// Only the two cases with hostile texts also go through LibreOffice; the plain and damaged logs
// are left to openpyxl.
const ReadBackCase kReadBackCases[] = {
    {"Model0Ride", {"", 0, RideKind::Drive, 6, 7}, false, 1, false},
    {"Model0ChargeTruncated", {"", 0, RideKind::Charge, 0, 0, DamageKind::Truncate}, false, 1, false},
    {"Model1RideUnknownTag", {"", 1, RideKind::Drive, 2, 2, DamageKind::UnknownTag}, false, 1, false},
    {"Model2ChargeBadMarker", {"", 2, RideKind::Charge, 3, 7, DamageKind::BadMarker}, false, 1, false},
    {"Model2RideHostileTexts", {"", 2, RideKind::Drive, 7, 7}, true, 1, true},
    {"Model2BatchOfThreeHostile", {"", 2, RideKind::Drive, 7, 7}, true, 3, true},
};

INSTANTIATE_TEST_SUITE_P(Readers, WorkbookReadBack, ::testing::ValuesIn(kReadBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strovik::loggen
