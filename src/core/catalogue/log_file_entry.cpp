#include "core/catalogue/log_file_entry.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/log/log_session.hpp"

namespace strovik {

LogKind logKindOf(std::uint8_t logKindBits) { return logKindBits == kDriveLogKind ? LogKind::Drive : LogKind::Charge; }

ModifiedTime localModifiedTime(const std::filesystem::file_time_type& modified) {
    using namespace std::chrono;
#if defined(__cpp_lib_chrono) && __cpp_lib_chrono >= 201907L
    const auto systemTime = floor<seconds>(clock_cast<system_clock>(modified));
#else
    // Libraries without clock_cast give the file clock a to_sys of its own.
    const auto systemTime = floor<seconds>(file_clock::to_sys(modified));
#endif
    const std::time_t t = system_clock::to_time_t(systemTime);
    // localtime honours the TZ setting; the scan is the only caller and runs
    // on one thread, so its shared result buffer is safe here.
    std::tm local{};
    if (const std::tm* converted = std::localtime(&t)) local = *converted;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string makeLogLabel(LogKind kind, const ModifiedTime& modified, std::uintmax_t sizeBytes) {
    std::array<char, 64> dateTime{};
    std::snprintf(dateTime.data(), dateTime.size(), "%04d-%02d-%02d %02d:%02d:%02d", modified.year, modified.month,
                  modified.day, modified.hour, modified.minute, modified.second);
    std::string label = kind == LogKind::Drive ? "DRV  " : "CHG  ";
    label.append(dateTime.data());
    label.append("   ");
    label.append(std::to_string(static_cast<std::uint64_t>(sizeBytes)));
    label.append(" bytes");
    return label;
}

std::string LogFileEntry::label() const { return makeLogLabel(kind, modified, sizeBytes); }

}  // namespace strovik
