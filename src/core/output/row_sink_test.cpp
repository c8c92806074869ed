// Every format's writer over an output that fills up part way: it must say
// that the output is not complete, whatever the point where the room ran
// out, and what it stored must be the start of the whole output.

#include "core/output/row_sink.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "core/columns/column_titles.hpp"
#include "core/output/csv_sink.hpp"
#include "testing/filling_disk.hpp"
#include "testing/sample_logs.hpp"
#ifndef STROVIK_NO_XLSX
#include "core/sheet/xlsx_output.hpp"
#endif

namespace strovik {
namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
constexpr int kModel = 2;
constexpr std::uint8_t kColumns = 7;

// About 3 MB of CSV: many of the writer's chunks.
const std::string& sampleLog() {
    static const std::string log = testing::sampleLogBytes(
        testing::SampleLog().ofModel(kModel).withModulesUpTo(7).withRows(3000));
    return log;
}

struct Written {
    std::string bytes;  // what the output stored
    bool flushed = false;
    bool finished = false;
};

Written writeCsv(CsvDialect dialect, std::uint64_t room) {
    testing::FillingSink file(room);
    CsvSink csv(file, dialect);
    csv.header(kModel, kColumns);
    LogState state;
    state.logSelectedBike = kModel;
    std::istringstream in(sampleLog());
    EXPECT_EQ(readLogRows(state, in, "", csv.beginLog()), LogOutcome::Ok);
    EXPECT_EQ(csv.endLog().rows, 3001u);
    Written written;
    written.flushed = csv.flush();
    written.finished = csv.finish();
    written.bytes = file.data;
    return written;
}

// Rooms that end inside the title line, at a chunk's end, inside a row,
// and one byte short of the whole.
std::vector<std::uint64_t> roomsShortOf(std::uint64_t whole, std::uint64_t titleLine) {
    return {0, 1, titleLine - 1, titleLine, OutputBuffer::kDefaultCapacity, whole / 2, whole - 1};
}

class CsvDialects : public ::testing::TestWithParam<CsvDialect> {};

TEST_P(CsvDialects, AFullOutputIsNeverComplete) {
    const Written whole = writeCsv(GetParam(), kNoLimit);
    ASSERT_TRUE(whole.finished);
    const std::uint64_t titleLine = whole.bytes.find("\r\n") + 2;
    ASSERT_GT(whole.bytes.size(), 4 * OutputBuffer::kDefaultCapacity);

    for (const std::uint64_t room : roomsShortOf(whole.bytes.size(), titleLine)) {
        SCOPED_TRACE("room " + std::to_string(room));
        const Written cut = writeCsv(GetParam(), room);
        EXPECT_FALSE(cut.finished);
        EXPECT_FALSE(cut.flushed);
        EXPECT_EQ(cut.bytes, whole.bytes.substr(0, room));
    }
    // Exactly the room it needs.
    const Written fits = writeCsv(GetParam(), whole.bytes.size());
    EXPECT_TRUE(fits.finished);
    EXPECT_EQ(fits.bytes, whole.bytes);
}

INSTANTIATE_TEST_SUITE_P(CsvAndCsvEu, CsvDialects, ::testing::Values(CsvDialect::Comma, CsvDialect::Semicolon),
                         [](const auto& info) { return info.param == CsvDialect::Comma ? "Csv" : "CsvEu"; });

#ifndef STROVIK_NO_XLSX

Written writeWorkbook(std::uint64_t room) {
    testing::FillingWorkbookSink file(room);
    XlsxOutput sheet(file);
    sheet.titles(columnTitles(kModel, kColumns));
    SheetRowWriter rows(sheet, kColumns);
    LogState state;
    state.logSelectedBike = kModel;
    std::istringstream in(sampleLog());
    EXPECT_EQ(readLogRows(state, in, "", rows), LogOutcome::Ok);
    Written written;
    written.flushed = sheet.healthy();
    written.finished = sheet.finish();
    written.bytes = file.data;
    return written;
}

// The workbook writes some of its bytes again in place once known, so a
// cut workbook need not be the start of the whole one; it must only never
// pass for complete.
TEST(WorkbookSink, AFullOutputIsNeverComplete) {
    const Written whole = writeWorkbook(kNoLimit);
    ASSERT_TRUE(whole.finished);
    const std::uint64_t size = whole.bytes.size();
    for (const std::uint64_t room :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{30}, size / 3, size / 2, size - 22, size - 1}) {
        SCOPED_TRACE("room " + std::to_string(room));
        const Written cut = writeWorkbook(room);
        EXPECT_FALSE(cut.finished);
        EXPECT_LE(cut.bytes.size(), room);
    }
    const Written fits = writeWorkbook(size);
    EXPECT_TRUE(fits.finished);
    EXPECT_EQ(fits.bytes, whole.bytes);
}

#endif

}  // namespace
}  // namespace strovik
