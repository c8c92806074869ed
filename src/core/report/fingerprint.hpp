#pragma once
// What a report was made from: every log read, by name, size and SHA-256,
// one SHA-256 over that list, and the program that read them. Two people
// with the same stick and the same program get the same fingerprint.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/report/sha256.hpp"

namespace strovik::report {

struct LogPrint {
    std::string fileName;            // as listed (upper-cased)
    std::optional<FileDigest> file;  // nothing when it could not be read
};

struct Fingerprint {
    std::vector<LogPrint> logs;  // in the order given
    Digest ofSet{};
    std::string version;
};

// The text the set's digest is taken over: one line per log in the order
// given (the report gives them by name, as a shell lists them), "name size sha256" (a log that could not be read: "name
// - unreadable"), each ending in LF. Shown in the report's guide, so that anyone can redo it with a shell's sha256sum.
std::string setListing(std::span<const LogPrint> logs);

Fingerprint fingerprintOf(std::vector<LogPrint> logs, std::string version);

}  // namespace strovik::report
