/*
 * Puts together the messages that carry names, counts or reasons. The functions insert their
 * arguments as given, mostly through joined(), and return a string of their own. Those in lines
 * end the text with a newline; in plotTexts the two headings and notWrittenReason() do not, as
 * they are pieces of something larger. Some names exist in both namespaces with different wording,
 * so the namespace chosen decides what the user reads.
 */
#include "core/text/messages.hpp"

#include <initializer_list>
#include <string>
#include <vector>

namespace strovik {

namespace {

// The parts are only viewed during the call, so temporaries such as std::to_string() results may
// be passed directly; the returned text is a copy.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

}  // namespace

namespace lines {

std::string cannotReadFolder(std::string_view folder) { return joined({"Cannot read folder ", folder, "\n"}); }

std::string errorOpeningFile(std::string_view name) { return joined({"Error opening file ", name, "\n"}); }

std::string fileCorrupted(std::string_view name) { return joined({"File ", name, " corrupted, truncated.\n"}); }

// Seven names give "7 files ending in ...", the first five separated by commas, then " and 2
// more". An empty list would still give a line, with "0 files" and no names.
std::string namesNotLogNames(const std::vector<std::string>& names) {
    constexpr std::size_t kNamed = 5;
    std::string line = std::to_string(names.size()) + (names.size() == 1 ? " file" : " files") +
                       " ending in .LOG, .DRV or .CHG not listed: a log's name has exactly 12 characters, as "
                       "00000012.DRV has: ";
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) {
        if (i > 0) line += ", ";
        line += names[i];
    }
    // Also keeps the unsigned subtraction from wrapping when there are fewer than five names.
    if (names.size() > kNamed) line += " and " + std::to_string(names.size() - kNamed) + " more";
    return line + "\n";
}

std::string outputName(std::string_view name) { return joined({name, "\n"}); }

std::string logNotOpened(std::string_view name) {
    return joined({"File ", name, " could not be opened or is empty; nothing of it was converted.\n"});
}

std::string logDamaged(std::string_view name) {
    return joined({"File ", name, " is damaged or truncated; its rows end where the damage starts.\n"});
}

// std::to_string() takes the 8-bit count as an int, so 12 is shown as the digits "12" and not as a
// character.
std::string modulesBeyondColumns(std::string_view name, std::uint8_t columns) {
    return joined({"File ", name, ": module monitors beyond the ", std::to_string(columns),
                   " column(s) of the header were left out.\n"});
}

// The log's own model comes first, the header's second; both are plain ints, so the compiler does
// not notice a swap.
std::string leftOutOfBatch(std::string_view name, int model, int headerModel) {
    return joined({"File ", name, " was left out of the batch: its vehicle model (", std::to_string(model),
                   ") differs from the model of the batch header (", std::to_string(headerModel), ").\n"});
}

std::string outputNotOpened(std::string_view name) { return joined({"Output file ", name, " could not be opened.\n"}); }

std::string outputIncomplete(std::string_view name) {
    return joined({"Output file ", name, " could not be written completely; nothing of it was kept.\n"});
}

// cancelled(3, 10) gives "Conversion cancelled after 3 of 10 file(s)."
std::string cancelled(std::size_t started, std::size_t count) {
    return joined(
        {"Conversion cancelled after ", std::to_string(started), " of ", std::to_string(count), " file(s).\n"});
}

// Both endings bring their own full stop and newline, so nothing may be added after them.
std::string outputAbandoned(std::string_view name, bool batch) {
    return joined({"Output file ", name, " was cancelled while being written; nothing of it was kept",
                   batch ? ", not even the logs converted into it before.\n" : ".\n"});
}

std::string summaryLogNotOpened(std::string_view name) {
    return joined({"File ", name, " could not be opened or is empty; its summary is empty.\n"});
}

std::string summaryLogDamaged(std::string_view name) {
    return joined({"File ", name, " is damaged or truncated; its summary covers the rows before the damage.\n"});
}

std::string summaryCannotCreate(std::string_view path) { return joined({"Cannot create ", path, "\n"}); }

std::string summaryCannotWrite(std::string_view path) { return joined({"Cannot write ", path, "\n"}); }

// `path` is the output that was asked for and `log` the log it would replace; the three views are
// told apart by order alone.
std::string outputIsALog(std::string_view option, std::string_view path, std::string_view log) {
    return joined({option, ": ", path, " is the log file ", log, "; an output never replaces a log\n"});
}

// Options are compared by their text. The same option given twice gets a sentence that names it
// once; two different ones are both named.
std::string outputsOneFile(std::string_view option, std::string_view otherOption, std::string_view path) {
    if (option == otherOption) return joined({option, " names one file twice (", path, "); give each its own\n"});
    return joined({option, " and ", otherOption, " name one file (", path, "); give each its own\n"});
}

// `reason` goes between the colon and the newline, so it must bring neither, as with what
// notWrittenReason() returns.
std::string outputCannotCreate(std::string_view option, std::string_view path, std::string_view reason) {
    return joined({option, ": cannot create ", path, ": ", reason, "\n"});
}

std::string outputCannotWrite(std::string_view option, std::string_view path, std::string_view reason) {
    return joined({option, ": cannot write ", path, ": ", reason, "\n"});
}

// `sheetRows` counts the title row too, as the sentence says. The quotes around the sheet names
// are added here.
std::string rowsBeyondOneSheet(std::string_view name, std::uint32_t sheetRows, std::string_view secondSheet,
                               std::string_view lastSheet) {
    return joined({"Output file ", name, " holds more rows than one sheet takes (", std::to_string(sheetRows),
                   " with the titles); they go on in sheet(s) \"", secondSheet, "\" to \"", lastSheet,
                   "\", the titles repeated.\n"});
}

}  // namespace lines

namespace plotTexts {

// Units are added here, so the figures come in as finished text without them. Three spaces
// separate the groups; kHeadingNoRows and its like begin with the same three spaces and can follow
// a name directly.
std::string heading(std::string_view name, std::string_view start, std::string_view end, std::string_view distance,
                    std::string_view topSpeed, std::string_view energy) {
    return joined(
        {name, "   ", start, " \u2013 ", end, "   ", distance, " mi   top ", topSpeed, " MPH   ", energy, " kWh"});
}

// Built like heading(), with energy and charge in place of distance, top speed and energy used.
std::string chargeHeading(std::string_view name, std::string_view start, std::string_view end,
                          std::string_view energyCharged, std::string_view chargeAh) {
    return joined({name, "   ", start, " \u2013 ", end, "   charged ", energyCharged, " kWh   ", chargeAh, " Ah"});
}

// The system's words win whatever `created` says. Without them, true means the file was made but
// not finished under its name, false that it could not be made at all.
std::string notWrittenReason(bool created, std::string_view systemWords) {
    if (!systemWords.empty()) return std::string(systemWords);
    return std::string(created ? kCannotWriteOrRename : kCannotCreateBeside);
}

// Goes through notAPicture(), so that the wording is the same for each option: "--out: the
// picture's name must end in .png or .svg".
std::string outNotAPicture() { return notAPicture("--out"); }

std::string notAPicture(std::string_view option) { return joined({option, ": ", kNotAPictureName, "\n"}); }

std::string cannotReadFolder(std::string_view folder) { return joined({"Cannot read the folder ", folder, "\n"}); }

std::string noLogFile(std::string_view name, std::string_view folder) {
    return joined({"No log file ", name, " in ", folder, "\n"});
}

// The title is quoted, so that one of several words stands apart from the sentence.
std::string noNumericColumn(std::string_view title, std::string_view name) {
    return joined({"No numeric column \"", title, "\" in the CSV of ", name, "\n"});
}

// Unlike lines::outputCannotWrite(), names no option; `reason` again comes without a newline.
std::string cannotWrite(std::string_view path, std::string_view reason) {
    return joined({"Cannot write ", path, ": ", reason, "\n"});
}

// Speaks of plots where lines::logDamaged() speaks of rows; the two have the same signature, so a
// mix-up compiles.
std::string logDamaged(std::string_view name) {
    return joined({"File ", name, " is damaged or truncated; its plots end where the damage starts.\n"});
}

std::string logNotOpened(std::string_view name) {
    return joined({"File ", name, " could not be opened or is empty; nothing of it was drawn.\n"});
}

}  // namespace plotTexts

}  // namespace strovik
