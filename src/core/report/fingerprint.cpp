/*
 * Writes the list of logs as text, one line per log, and hashes that text into the fingerprint.
 */
#include "core/report/fingerprint.hpp"

#include <utility>

namespace strovik::report {

std::string setListing(std::span<const LogPrint> logs) {
    std::string text;
    for (const LogPrint& log : logs) {
        text += log.fileName;
        if (log.file)
            text += ' ' + std::to_string(log.file->size) + ' ' + hexOf(log.file->digest);
        else
            text += " - unreadable";
        text += '\n';
    }
    return text;
}

Fingerprint fingerprintOf(std::vector<LogPrint> logs, std::string version) {
    Fingerprint f;
    // The listing reads logs, so it must be hashed before the move below takes the vector's
    // contents.
    f.ofSet = sha256Of(setListing(logs));
    f.logs = std::move(logs);
    f.version = std::move(version);
    return f;
}

}  // namespace strovik::report
