#include <array>
#include <cstdint>
#include <string>

#include "core/columns/fault_texts.hpp"
#include "core/csv/column_groups.hpp"
#include "core/format/field_format.hpp"
#include "core/format/number_format.hpp"

namespace strovik {

namespace {

void appendRawHexByte(std::string& out, std::uint8_t value) {
    out.append("0x");
    appendHex(out, value, 2);
    out.push_back(',');
}

// Every cell of the group comes from one byte, so each has at most 256
// texts: made once, with their commas, then looked up (BM_RowPlain; the
// kept-text writer formats the group only at a new fault record).
class ByteCells {
public:
    template <class Format>
    explicit ByteCells(Format format) {
        for (unsigned b = 0; b < 256; ++b) format(texts_[b], static_cast<std::uint8_t>(b));
    }
    void append(std::string& out, std::uint8_t b) const { out.append(texts_[b]); }

private:
    std::array<std::string, 256> texts_;
};

const ByteCells& markCells() {
    static const ByteCells cells([](std::string& text, std::uint8_t b) {
        appendHexToBinary(text, b);
        text.append("  ");
    });
    return cells;
}

template <int Width, int Precision, class Scale>
const ByteCells& scaledCells(Scale scale) {
    static const ByteCells cells([&](std::string& text, std::uint8_t b) {
        appendFixed(text, scale(b), Width, Precision);
        text.push_back(',');
    });
    return cells;
}

const ByteCells& rawHexCells() {
    static const ByteCells cells(appendRawHexByte);
    return cells;
}

}  // namespace

void writeFaultMarkColumns(std::string& out, const FaultInfo& fault, const DmcInfo& dmc) {
    out.append(anyFault(fault, dmc) ? "YES," : " ,");

    const ByteCells& marks = markCells();
    for (std::uint8_t byte : fault.faultBytes) marks.append(out, byte);
    out.push_back(',');

    appendHexToBinary(out, fault.status);
    out.push_back(',');

    appendInt(out, dmc.faultCode);
    out.push_back(',');
}

void writeFaultDescriptionColumn(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike) {
    // Some descriptions hold a comma; the cell is quoted then so that the
    // row keeps its columns.
    std::string text;
    appendFaultDescription(text, fault, dmc, logSelectedBike);
    appendCsvText(out, text);
    out.push_back(',');
}

void writeFaultMeasurementColumns(std::string& out, const FaultInfo& fault) {
    // Each lambda is its own type, so each table is made once for its cell.
    scaledCells<5, 2>([](std::uint8_t b) { return static_cast<double>(b) * 0.0928; }).append(out, fault.vcu12V);
    scaledCells<4, 2>([](std::uint8_t b) { return static_cast<double>(b) * 0.0283; }).append(out, fault.vcu5V);
    scaledCells<4, 2>([](std::uint8_t b) {
        return static_cast<double>(b) * 0.009375 * 8.5;
    }).append(out, fault.thermistorVref);
    scaledCells<5, 1>([](std::uint8_t b) {
        return static_cast<double>(b) * 0.503 - 28.307;
    }).append(out, fault.ambientTemperature);

    // The three currents go out as the raw byte, not scaled.
    const ByteCells& raw = rawHexCells();
    raw.append(out, fault.dashCurrent);
    raw.append(out, fault.chargerCurrent);
    raw.append(out, fault.motorFanCurrent);

    scaledCells<5, 1>([](std::uint8_t b) {
        return (static_cast<double>(b) * 0.009411 - 0.776) / 0.00286;
    }).append(out, fault.vcuTemperature);
}

void writeFaultColumns(std::string& out, const FaultInfo& fault, const DmcInfo& dmc, int logSelectedBike) {
    writeFaultMarkColumns(out, fault, dmc);
    writeFaultDescriptionColumn(out, fault, dmc, logSelectedBike);
    writeFaultMeasurementColumns(out, fault);
}

}  // namespace strovik
