/*
 * Builds CSV file names from a catalogue label and a VIN. nameStem cuts the label down,
 * singleOutputName uses that stem whole or from an offset, and a VIN passes through safeNamePart
 * wherever it enters a name.
 */
#include "core/app/output_names.hpp"

namespace strovik {

namespace {

constexpr std::string_view kUnsafeInNames = "\\/:*?\"<>|";

}  // namespace

std::string nameStem(std::string_view label) {
    // 24 characters reach to the end of the seconds; in "DRV  2012-05-03 14:22:10" the colons
    // stand at 18 and 21.
    std::string stem(label.substr(0, 24));
    if (stem.size() > 18) stem[18] = '-';
    if (stem.size() > 21) stem[21] = '-';
    return stem;
}

std::string safeNamePart(std::string_view vin) {
    std::string safe(vin);
    for (char& c : safe) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and each
        // would become '_'.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || kUnsafeInNames.find(c) != std::string_view::npos) c = '_';
    }
    return safe;
}

std::string singleOutputName(std::string_view label, std::string_view vin, std::uint8_t namingChoice) {
    std::string stem = nameStem(label);
    switch (namingChoice) {
        case kNameByVinKindDateTime: {
            // "DRV  2012-..." becomes "D 2012-...".
            if (stem.size() > 4) {
                stem[3] = stem[0];
                stem[4] = ' ';
            }
            const std::string_view tail = stem.size() > 3 ? std::string_view(stem).substr(3) : std::string_view();
            return safeNamePart(vin) + " " + std::string(tail) + ".csv";
        }
        case kNameComplete:
            return "VIN" + safeNamePart(vin) + " " + stem + " Complete.csv";
        default: {
            // substr throws when its start is past the end, so a stem too short for a date gives
            // just ".csv".
            const std::string_view dateTime = stem.size() > 5 ? std::string_view(stem).substr(5) : std::string_view();
            return std::string(dateTime) + ".csv";
        }
    }
}

std::string batchOutputName(std::string_view userVin) { return "VIN" + safeNamePart(userVin) + " BATCH.csv"; }

// The result is a view of one argument, whose text must outlive it.
std::string_view chooseVin(std::string_view ownVin, std::string_view userVin) {
    return ownVin.size() == 17 ? ownVin : userVin;
}

}  // namespace strovik
