#pragma once
// Seconds since 1970 of a local date and time, in whatever time zone the test runs: the form
// in which the programs' clocks hand time to what formats it as local time.

#include <cstdint>
#include <ctime>

namespace av::test {

inline std::int64_t localEpoch(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

} // namespace av::test
