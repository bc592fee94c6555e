#pragma once
// The schedule page "スケジュール" as the settings sheet edits it: periods in minutes and the
// time lists as lines of text, and the range the page accepts. The conversions from and to
// [ProgramData] are the settings' (settings/core/program_data_views.h).

#include "server_monitor/supervision/core/schedule_defaults.h"

#include <cstdint>
#include <string>

namespace av::avmoni {

// "スケジュール".
struct ScheduleValues {
    std::string restartTimes; // one "H:MM" per line
    std::string resetTimes;
    bool rebootAtInterval = program_data::kDefaultAtInterval;
    int rebootMinutes = program_data::kDefaultIntervalSec / 60;
    bool resetAtInterval = program_data::kDefaultAtInterval;
    int resetMinutes = program_data::kDefaultIntervalSec / 60;
    bool endurance = program_data::kDefaultMission;
    int enduranceMinutes = program_data::kDefaultMissionInterval / 60;
    bool intercept = program_data::kDefaultMission;
    int interceptMinutes = program_data::kDefaultMissionInterval / 60;
    bool airsupport = program_data::kDefaultMission;
    int airsupportMinutes = program_data::kDefaultMissionInterval / 60;

    bool operator==(const ScheduleValues&) const = default;
};

inline constexpr std::int64_t kScheduleMinutesMin = 1;
inline constexpr std::int64_t kScheduleMinutesMax = 2147483647;

// A period of the schedule in seconds. Minutes × 60 can overflow the settings' integers (the
// page accepts up to 2147483647 minutes), so more than 35791394 minutes count as that many,
// the longest period of whole minutes the settings hold (about 68 years).
int secondsFromMinutes(std::int64_t minutes);

} // namespace av::avmoni
