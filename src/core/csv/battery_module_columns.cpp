#include <array>
#include <cstddef>
#include <cstring>

#include "core/csv/column_groups.hpp"
#include "core/csv/csv_dialect.hpp"
#include "core/format/fixed_point_cells.hpp"
#include "core/log/model_layout.hpp"

namespace strovik {

namespace {

constexpr std::size_t kSocWidth = 6;

// "%6.2f" of soc / 2.55 for every byte value (255 is 100 %), formatted once:
// at most "100.00", so always six characters.
const std::array<std::array<char, kSocWidth>, 256>& socTexts() {
    static const auto table = [] {
        std::array<std::array<char, kSocWidth>, 256> texts{};
        for (std::size_t soc = 0; soc < texts.size(); ++soc) {
            std::string text;
            appendFixed(text, static_cast<double>(soc) / 2.55, static_cast<int>(kSocWidth), 2);
            std::memcpy(texts[soc].data(), text.data(), kSocWidth);
        }
        return texts;
    }();
    return table;
}

// The cells of the group with their commas: 56 for model 2, the most; no
// cell is wider than 16 characters.
constexpr std::size_t kMaxCells = 64;
constexpr std::size_t kBufferSize = kMaxCells * 17 + kDecimalRoom;

// "%5.3f" of mV / 1000.0: a cell between 1 and 9.999 V, as nearly all are,
// is "d.ddd" exactly.
char* writeCellVoltage(char* at, std::uint16_t millivolts) {
    if (millivolts < 1000 || millivolts > 9999) return putDecimal<3>(at, millivolts, 5);
    const unsigned volts = millivolts / 1000U;
    at[0] = static_cast<char>('0' + volts);
    at[1] = '.';
    std::memcpy(at + 2, &cells::kThreeDigits[4 * (millivolts - volts * 1000U)], 4);
    return at + 5;
}

// Written at every battery record: the cells are assembled in a local buffer
// and appended at once. The scaled cells are the exact fixed-point quotients
// of the raw counts (writeDecimal): cell mV / 1000.0 as "%5.3f", module
// current, PCBA and cell temperatures / 100.0 as "%8.2f".
template <CsvDialect Dialect>
void writeModuleCells(std::string& out, const BmsInfo& bms, int logSelectedBike) {
    constexpr char separator = kSeparatorOf<Dialect>;
    const ModelLayout layout = modelLayout(logSelectedBike);
    const auto modules = static_cast<std::size_t>(layout.modulesPerPack);
    const auto cellsPerModule = static_cast<std::size_t>(layout.cellsPerModule);

    std::array<char, kBufferSize> buffer;
    char* at = buffer.data();
    const auto& soc = socTexts();
    for (std::size_t m = 0; m < modules; ++m) {
        std::memcpy(at, soc[bms.moduleSoc[m]].data(), kSocWidth);
        at = fixedPointFor<Dialect>(at + kSocWidth, 2);
        *at++ = separator;
    }
    for (std::size_t m = 0; m < modules; ++m) {
        for (std::size_t c = 0; c < cellsPerModule; ++c) {
            at = fixedPointFor<Dialect>(writeCellVoltage(at, bms.cellMillivolts[m * cellsPerModule + c]), 3);
            *at++ = separator;
        }
    }
    for (std::size_t m = 0; m < modules; ++m) {
        at = fixedPointFor<Dialect>(putDecimal<2>(at, bms.moduleCurrent[m], 8), 2);
        *at++ = separator;
    }
    for (std::size_t m = 0; m < modules; ++m) {
        at = fixedPointFor<Dialect>(putDecimal<2>(at, bms.pcbaTemperature[m], 8), 2);
        *at++ = separator;
    }
    // The last run may close the row, so its separators go between values.
    for (std::size_t m = 0; m < modules; ++m) {
        if (m > 0) *at++ = separator;
        at = fixedPointFor<Dialect>(putDecimal<2>(at, bms.cellTemperature[m], 8), 2);
    }
    out.append(buffer.data(), static_cast<std::size_t>(at - buffer.data()));
}

}  // namespace

template <CsvDialect Dialect>
void writeBatteryModuleColumns(std::string& out, const BmsInfo& bms, int logSelectedBike) {
    writeModuleCells<Dialect>(out, bms, logSelectedBike);
}
template void writeBatteryModuleColumns<CsvDialect::Comma>(std::string&, const BmsInfo&, int);
template void writeBatteryModuleColumns<CsvDialect::Semicolon>(std::string&, const BmsInfo&, int);

}  // namespace strovik
