/*
 * Sets and clears the checked marks of the catalogue's entries, in place and in one pass over the
 * list per command or per name. The size filter turns the typed text into a byte threshold and
 * compares it with the number in each label, both read by the same saturating parser. Some
 * commands overwrite each mark, while the narrowing ones only clear marks, so their order matters.
 */
#include "core/app/selection.hpp"

#include <algorithm>
#include <limits>

#include "core/catalogue/name_case.hpp"

namespace strovik {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A decimal number the way strtol reads one, saturating at the 64-bit
// limits instead of at the platform's long.
std::int64_t parseLeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated on the negative side, which holds the larger magnitude.
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. At -922337203685477580 a
        // digit 8 still fits and gives exactly kMin, while a 9 saturates; further digits then stay
        // at kMin.
        if (value < (kMin + digit) / 10) {
            value = kMin;
        } else {
            value = value * 10 - digit;
        }
    }
    if (negative) return value;
    // kMin has no positive counterpart, so negating it would overflow.
    return value == kMin ? kMax : -value;
}

bool labelHolds(const LogFileEntry& entry, std::string_view text) {
    return entry.label().find(text) != std::string::npos;
}

}  // namespace

void clearAll(AppState& state) {
    for (LogFileEntry& entry : state.fileNameList) entry.checked = false;
}

void selectAll(AppState& state) {
    for (LogFileEntry& entry : state.fileNameList) entry.checked = true;
}

void selectAllCharge(AppState& state) {
    for (LogFileEntry& entry : state.fileNameList) entry.checked = labelHolds(entry, "CHG");
}

void selectAllDrive(AppState& state) {
    for (LogFileEntry& entry : state.fileNameList) entry.checked = labelHolds(entry, "DRV");
}

std::int64_t smallFileThresholdBytes(std::string_view thresholdText) {
    const std::int64_t kilobytes = parseLeadingInteger(thresholdText);
    // Dividing the limit keeps the product in range: 9223372036854775 is still multiplied, one
    // more gives kMax.
    if (kilobytes > kMax / 1000) return kMax;
    if (kilobytes < kMin / 1000) return kMin;
    return kilobytes * 1000;
}

std::int64_t labelSizeBytes(std::string_view label) {
    // Skip the kind, the date and the time; the size is the next word.
    std::size_t i = 0;
    // Each round skips blanks, then one word. A label with fewer words leaves an empty rest, which
    // reads as 0.
    for (int word = 0; word < 3; ++word) {
        while (i < label.size() && isBlank(label[i])) ++i;
        while (i < label.size() && !isBlank(label[i])) ++i;
    }
    return parseLeadingInteger(label.substr(i));
}

void clearSmallFiles(AppState& state, std::string_view thresholdText) {
    const std::int64_t threshold = smallFileThresholdBytes(thresholdText);
    for (LogFileEntry& entry : state.fileNameList)
        if (labelSizeBytes(entry.label()) <= threshold) entry.checked = false;
}

void keepOnlyKind(AppState& state, LogKind kind) {
    for (LogFileEntry& entry : state.fileNameList)
        if (entry.kind != kind) entry.checked = false;
}

std::vector<std::string> selectByNames(AppState& state, std::span<const std::string> names) {
    std::vector<std::string> unmatched;
    clearAll(state);
    for (const std::string& name : names) {
        bool matched = false;
        for (LogFileEntry& entry : state.fileNameList) {
            // The search goes on after a match, so entries sharing a name are all checked.
            if (sameNameIgnoringCase(entry.fileName, name)) {
                entry.checked = true;
                matched = true;
            }
        }
        if (!matched) unmatched.push_back(name);
    }
    return unmatched;
}

}  // namespace strovik
