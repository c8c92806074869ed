#pragma once
// The battery management system's texts as every output shows them: its
// firmware revision, its customer code and the modules' intrabalance marks.
// Inline: the CSV writes them at every row.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/format/field_format.hpp"
#include "core/format/number_format.hpp"
#include "core/log/records.hpp"

namespace strovik::columns {

// "hh.hh.hh.hh": each byte of the revision in two hexadecimal digits.
inline void appendFirmware(std::string& out, const BmsInfo& bms) {
    for (std::size_t i = 0; i < bms.firmwareRev.size(); ++i) {
        if (i > 0) out.push_back('.');
        appendHex(out, bms.firmwareRev[i], 2);
    }
}

// The code's bytes as the log holds them, up to the first NUL.
inline std::string_view customerCodeOf(const BmsInfo& bms) {
    std::size_t length = 0;
    while (length < bms.customerCode.size() && bms.customerCode[length] != '\0') ++length;
    return {bms.customerCode.data(), length};
}

// Model 0: one byte per module, one mark per cell, each module followed
// by a blank; the others: one mark per module.
inline void appendIntrabalance(std::string& out, const BmsInfo& bms, int model) {
    if (model != 0) {
        appendModuleHexToBinary(out, bms.moduleIntrabalanceActive[0]);
        return;
    }
    for (const std::uint8_t module : bms.moduleIntrabalanceActive) {
        appendCellHexToBinaryReverse(out, module);
        out.push_back(' ');
    }
}

}  // namespace strovik::columns
