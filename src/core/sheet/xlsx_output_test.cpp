#include "core/sheet/xlsx_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/platform/temp_file.hpp"
#include "testing/temp_folder.hpp"

namespace strovik {
namespace {

// A disk with room for `room` bytes: the write that does not fit stores
// what fits and fails, as a full disk does; everything after fails.
class FillingSink final : public WorkbookSink {
public:
    explicit FillingSink(std::uint64_t room = UINT64_MAX) : room_(room) {}
    bool write(std::string_view bytes) override {
        const std::uint64_t fits = std::min<std::uint64_t>(bytes.size(), room_ - data.size());
        data.append(bytes.substr(0, fits));
        return fits == bytes.size();
    }
    bool overwrite(std::uint64_t offset, std::string_view bytes) override {
        if (failOverwrites || offset + bytes.size() > data.size()) return false;
        data.replace(offset, bytes.size(), bytes);
        return true;
    }
    std::string data;
    bool failOverwrites = false;

private:
    std::uint64_t room_;
};

const std::vector<ColumnTitle> kTitles = {
    {"Vin Number", CellKind::Text, ColumnGroup::Vin},
    {"Speed (MPH)", CellKind::Number, ColumnGroup::DriveController},
    {"BMS Mode", CellKind::Text, ColumnGroup::BatteryPack},
};

// `rows` rows of three cells, some text hostile, some cells empty, some
// repeating the row before.
void addRows(XlsxOutput& xlsx, int rows) {
    for (int r = 0; r < rows; ++r) {
        const std::string speed = r % 5 == 0 ? "nan" : "  " + std::to_string(r % 97) + "." + std::to_string(r % 10);
        const std::vector<SheetCell> cells = {
            {0, false, false, r % 3 == 0 ? "\xFF\xFE\x01<VIN>_x0041_" : ""},
            {1, false, r % 5 != 0, speed},
            {2, r % 4 == 1, false, r % 2 == 0 ? "Drive" : "Charge, \"fast\""},
        };
        xlsx.row(cells);
    }
}

void fill(XlsxOutput& xlsx, int rows) {
    xlsx.titles(kTitles);
    addRows(xlsx, rows);
}

constexpr XlsxSettings kSmallSheets = {.rowsPerSheet = 700};

std::string wholeWorkbook() {
    FillingSink sink;
    XlsxOutput xlsx(sink, kSmallSheets);
    fill(xlsx, 2000);
    EXPECT_TRUE(xlsx.finish());
    EXPECT_EQ(xlsx.sheets(), 3u);
    return sink.data;
}

// Whatever byte the disk fills at (a sheet's header, its rows, the widths
// written back, the fixed parts, the directory at the end), the workbook
// is not complete and says so; with room for every byte it is.
TEST(XlsxOutput, ADiskFullAtAnyFillLevelFailsTheWorkbook) {
    const std::uint64_t size = wholeWorkbook().size();
    std::vector<std::uint64_t> rooms = {0, 1, 29, 30, 100, 1000, size - 1, size - 22, size - 23, size - 200};
    for (std::uint64_t step = 1; step < 16; ++step) rooms.push_back(size * step / 16);
    for (const std::uint64_t room : rooms) {
        FillingSink sink(room);
        XlsxOutput xlsx(sink, kSmallSheets);
        fill(xlsx, 2000);
        EXPECT_FALSE(xlsx.finish()) << "room for " << room << " of " << size << " bytes";
        EXPECT_FALSE(xlsx.healthy());
    }
    FillingSink exact(size);
    XlsxOutput xlsx(exact, kSmallSheets);
    fill(xlsx, 2000);
    EXPECT_TRUE(xlsx.finish());
}

TEST(XlsxOutput, AFailedWriteBackFailsTheWorkbook) {
    FillingSink sink;
    sink.failOverwrites = true;
    XlsxOutput xlsx(sink, kSmallSheets);
    fill(xlsx, 10);
    EXPECT_FALSE(xlsx.finish());
}

// A link put in place of the temporary file while the workbook is being
// written: the workbook goes on through the file's own handle, the link's
// target is never written, and the link does not become the output.
TEST(XlsxOutput, ALinkSwappedInForTheTemporaryFileIsNeverFollowed) {
    testing::TempFolder folder;
    const std::filesystem::path target = folder.path() / "precious.txt";
    std::ofstream(target) << "keep me";
    const std::filesystem::path output = folder.path() / "rows.xlsx";
    {
        platform::TempFile file(folder.path());
        ASSERT_TRUE(file.isOpen());
        TempFileWorkbookSink sink(file);
        XlsxOutput xlsx(sink, kSmallSheets);
        fill(xlsx, 500);
        std::error_code error;
        std::filesystem::remove(file.path());
        std::filesystem::create_symlink(target, file.path(), error);
        if (error) GTEST_SKIP() << "no symbolic links here";
        addRows(xlsx, 500);
        EXPECT_TRUE(xlsx.finish());
        EXPECT_TRUE(file.close());
        EXPECT_FALSE(file.commit(output));
    }
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(output)));
    // The link went with the temporary name; the target stays alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
}  // namespace strovik
