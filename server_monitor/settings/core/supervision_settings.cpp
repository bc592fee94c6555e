/*
 * Hands the server control and the schedule their settings by picking fields out of ProgramData.
 * Nothing is converted or checked, so values arrive in the units and ranges in which they are
 * stored.
 */
#include "server_monitor/settings/core/supervision_settings.h"

namespace av {

// ProgramData does not supply the close interval, so the caller passes it in milliseconds.
ServerSettings serverSettingsFrom(const avmoni::ProgramData& data, int closeIntervalMs) {
    ServerSettings settings;
    settings.folderPath = data.folderPath;
    settings.exeType = data.exeType;
    settings.handleName = data.handleName;
    settings.port = data.port;
    settings.minimizeAV = data.minimizeAV;
    settings.closeErrorDialog = data.closeErrorDialog;
    settings.checkRunning = data.checkRunning;
    settings.closeIntervalMs = closeIntervalMs;
    return settings;
}

// A schedule option takes effect only if it is copied here; the flags and their periods are
// separate fields and travel independently, so a period is passed on even when its flag is off.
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

} // namespace av
