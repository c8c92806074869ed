#include "core/sheet/sheet_output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace strovik {
namespace {

// The cells of each row as handed over.
class KeptRows final : public SheetOutput {
public:
    void titles(const std::vector<ColumnTitle>&) override {}
    void row(std::span<const SheetCell> cells) override {
        std::vector<SheetCell> kept(cells.begin(), cells.end());
        texts.emplace_back();
        for (const SheetCell& cell : kept) texts.back().emplace_back(cell.text);
        rows.push_back(std::move(kept));
    }
    bool finish() override { return true; }
    bool healthy() const override { return true; }
    std::vector<std::vector<SheetCell>> rows;
    std::vector<std::vector<std::string>> texts;
};

// Module 2's record comes first: module 1's cells appear in that row,
// though module 1's own record did not change; they must be taken, not
// said to repeat the empty cells of the row before.
TEST(SheetRowWriter, ModuleCellsThatAppearWithAHigherModuleAreTaken) {
    KeptRows out;
    SheetRowWriter writer(out, 2);
    LogEntry entry{};
    const std::size_t firmware = columnTitles(0, 2).size() - 25 * 2;  // "M1 Firmware Version"
    ASSERT_EQ(columnTitles(0, 2)[firmware].text, "M1 Firmware Version");
    writer.row({0, entry, 0.0f, "VIN", 0, 0});
    entry.recordsChanged = held::moduleMonitor(2);
    writer.row({1, entry, 0.0f, "VIN", 0, 2});
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_EQ(out.texts[0][firmware], "");
    for (const std::size_t column : {firmware, firmware + 1}) {
        EXPECT_FALSE(out.rows[1][column].repeats) << column;
        EXPECT_EQ(out.texts[1][column], "00.00.00") << column;
    }
}

}  // namespace
}  // namespace strovik
