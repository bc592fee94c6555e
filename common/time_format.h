#pragma once
// Local-time texts for windows, logs and file names, and the local calendar fields that
// schedules and daily files need. Conversion follows the process's time zone (TZ).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace av {

// The patterns the programs use.
inline constexpr std::string_view kTimeOfDayPattern = "%H:%M:%S";      // list rows, title
inline constexpr std::string_view kBracketTimePattern = "[%H:%M:%S]";  // chat lines
inline constexpr std::string_view kStampPattern = "%y/%m/%d %H:%M:%S"; // error log
inline constexpr std::string_view kFileDatePattern = "%Y%m%d";         // daily log file names

// strftime of the local time of epochSeconds. Empty when the time cannot be converted or the
// text would exceed 1024 bytes.
std::string formatLocalTime(std::string_view pattern, std::int64_t epochSeconds);

struct LocalTime {
    int year = 0;    // e.g. 2008
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;  // 0-59
    int second = 0;  // 0-60
    int weekday = 0; // 0 = Sunday
};

std::optional<LocalTime> toLocalTime(std::int64_t epochSeconds);

} // namespace av
