#include "server_monitor/supervision/core/schedule_settings.h"

#include "server_monitor/settings/core/avmoni_settings.h"

#include <cstdio>

namespace av {

ScheduleSettings scheduleSettingsFrom(const avmoni::ProgramData& data) {
    ScheduleSettings settings;
    settings.schedule = data.schedule;
    settings.resetSchedule = data.resetSchedule;
    settings.rebootAtInterval = data.rebootAtInterval;
    settings.resetAtInterval = data.resetAtInterval;
    settings.rebootIntervalSec = data.rebootIntervalSec;
    settings.resetIntervalSec = data.resetIntervalSec;
    settings.endurance = data.endurance;
    settings.intercept = data.intercept;
    settings.airsupport = data.airsupport;
    settings.enduranceInterval = data.enduranceInterval;
    settings.interceptInterval = data.interceptInterval;
    settings.airsupportInterval = data.airsupportInterval;
    return settings;
}

std::string timeListLines(const TimeList& list) {
    std::string text;
    for (const TimeOfDay& time : list) {
        char line[32];
        std::snprintf(line, sizeof line, "%d:%02d\r\n", time.hour, time.minute);
        text += line;
    }
    return text;
}

TimeList timeListFromLines(std::string_view text) {
    std::string pieces(text);
    for (char& c : pieces) {
        if (c == '\r' || c == '\n')
            c = '|';
    }
    return parseTimeList(pieces);
}

} // namespace av
