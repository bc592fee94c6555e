/*
 * Translates ProgramData into the smaller structures that the traffic, server control and schedule
 * code take, and converts the schedule page's values in both directions. The feature structures
 * are filled by plain assignment and keep the stored units. Only the page works in minutes and
 * text lines, so scheduleValuesFrom divides and splits while takeScheduleValues multiplies and
 * joins.
 */
#include "server_monitor/settings/core/program_data_views.h"

namespace av {

// The addresses come from the caller because ProgramData is not their source here; the port is
// renamed to serverPort on the way.
TrafficSettings trafficSettingsFrom(const std::array<std::uint32_t, 4>& localAddresses,
                                    const avmoni::ProgramData& data) {
    TrafficSettings traffic;
    traffic.localAddresses = localAddresses;
    traffic.serverPort = data.port;
    traffic.checksum = data.checksum;
    traffic.resolveName = data.resolveName;
    return traffic;
}

// The close interval is a separate argument, already in milliseconds, and is passed on
// unconverted.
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

// All five periods stay in seconds, including the three whose names carry no unit;
// scheduleValuesFrom divides those same fields by 60.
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

namespace av::avmoni {

namespace {

constexpr int kSecondsPerMinute = 60;

} // namespace

ScheduleValues scheduleValuesFrom(const ProgramData& data) {
    ScheduleValues v;
    v.restartTimes = timeListLines(data.schedule);
    v.resetTimes = timeListLines(data.resetSchedule);
    v.rebootAtInterval = data.rebootAtInterval;
    // Integer division drops the odd seconds: 90 s is shown as 1 minute, and applying the page
    // writes back 60 s. A period under a minute shows as 0.
    v.rebootMinutes = data.rebootIntervalSec / kSecondsPerMinute;
    v.resetAtInterval = data.resetAtInterval;
    v.resetMinutes = data.resetIntervalSec / kSecondsPerMinute;
    v.endurance = data.endurance;
    v.enduranceMinutes = data.enduranceInterval / kSecondsPerMinute;
    v.intercept = data.intercept;
    v.interceptMinutes = data.interceptInterval / kSecondsPerMinute;
    v.airsupport = data.airsupport;
    v.airsupportMinutes = data.airsupportInterval / kSecondsPerMinute;
    return v;
}

// Overwrites just the schedule's fields, so the rest of ProgramData keeps what earlier steps of
// the apply put there.
void takeScheduleValues(const ScheduleValues& v, ProgramData& data) {
    data.rebootAtInterval = v.rebootAtInterval;
    data.resetAtInterval = v.resetAtInterval;
    data.endurance = v.endurance;
    data.intercept = v.intercept;
    data.airsupport = v.airsupport;
    // secondsFromMinutes limits the product to int's range, so a large minute count cannot
    // overflow the stored field.
    data.rebootIntervalSec = secondsFromMinutes(v.rebootMinutes);
    data.resetIntervalSec = secondsFromMinutes(v.resetMinutes);
    data.enduranceInterval = secondsFromMinutes(v.enduranceMinutes);
    data.interceptInterval = secondsFromMinutes(v.interceptMinutes);
    data.airsupportInterval = secondsFromMinutes(v.airsupportMinutes);
    data.schedule = timeListFromLines(v.restartTimes);
    data.resetSchedule = timeListFromLines(v.resetTimes);
}

} // namespace av::avmoni
