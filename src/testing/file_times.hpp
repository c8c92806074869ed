#pragma once
// Sets a file's modification time from a local date and time, so that a
// test can say which date and time its catalogue label must show.

#include <chrono>
#include <ctime>
#include <filesystem>

namespace strovik::testing {

struct LocalDateTime {
    int year = 2012;
    int month = 5;
    int day = 3;
    int hour = 14;
    int minute = 22;
    int second = 10;
};

inline std::filesystem::file_time_type fileTimeFromSystem(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
#if defined(__cpp_lib_chrono) && __cpp_lib_chrono >= 201907L
    return clock_cast<file_clock>(t);
#else
    return file_clock::from_sys(t);
#endif
}

inline std::filesystem::file_time_type fileTimeFromLocal(const LocalDateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;
    return fileTimeFromSystem(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
}

inline void setModificationTime(const std::filesystem::path& path, const LocalDateTime& local) {
    std::filesystem::last_write_time(path, fileTimeFromLocal(local));
}

}  // namespace strovik::testing
