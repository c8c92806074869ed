#pragma once
// Names of the CSV files a conversion writes.

#include <cstdint>
#include <string>
#include <string_view>

namespace strovik {

// The naming choices of single-file conversion.
inline constexpr std::uint8_t kNameByDateTime = 0;         // "2012-05-03 14-22-10.csv"
inline constexpr std::uint8_t kNameByVinKindDateTime = 1;  // "<VIN> D 2012-05-03 14-22-10.csv"
inline constexpr std::uint8_t kNameComplete = 2;           // "VIN<VIN> DRV  2012-05-03 14-22-10 Complete.csv"

// The label's kind, date and time with the time's colons made '-':
// "DRV  2012-05-03 14-22-10".
std::string nameStem(std::string_view label);

// A VIN made fit for a file name: control characters and \ / : * ? " < > |
// become '_', so that no name can leave the output folder.
std::string safeNamePart(std::string_view vin);

// The single-mode output name for a catalogue label. `vin` is the one to
// use (the file's own when valid, else the user's); it is made safe here.
// A choice other than 1 or 2 names by date and time.
std::string singleOutputName(std::string_view label, std::string_view vin, std::uint8_t namingChoice);

// "VIN%s BATCH.csv" with the (made safe) user's VIN.
std::string batchOutputName(std::string_view userVin);

// The VIN of a file for names: its own when exactly 17 characters, else the
// user's text.
std::string_view chooseVin(std::string_view ownVin, std::string_view userVin);

}  // namespace strovik
