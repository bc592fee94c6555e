/*
 * Converts the schedule between its stored form, seconds and time lists, and the form the page
 * edits, whole minutes and lines of text. Both directions cover the same fields, and
 * secondsFromMinutes guards the multiplication on the way back.
 */
#include "server_monitor/settings/core/schedule_values.h"

#include "server_monitor/supervision/core/schedule_settings.h"

#include <algorithm>
#include <limits>

namespace av::avmoni {

namespace {

constexpr int kSecondsPerMinute = 60;

} // namespace

ScheduleValues scheduleValuesFrom(const ProgramData& data) {
    ScheduleValues v;
    v.restartTimes = timeListLines(data.schedule);
    v.resetTimes = timeListLines(data.resetSchedule);
    v.rebootAtInterval = data.rebootAtInterval;
    // Truncates: 3599 s gives 59 minutes, which is stored as 3540 s once the page is applied.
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

// Clamps before multiplying, so the result always fits an int. With a 32-bit int the limit is
// 35791394 minutes, or 2147483640 s; 40000000 minutes gives that same value. Negative input is
// limited symmetrically and keeps its sign.
int secondsFromMinutes(std::int64_t minutes) {
    const std::int64_t most = std::numeric_limits<int>::max() / kSecondsPerMinute;
    return static_cast<int>(std::clamp<std::int64_t>(minutes, -most, most) * kSecondsPerMinute);
}

void takeScheduleValues(const ScheduleValues& v, ProgramData& data) {
    data.rebootAtInterval = v.rebootAtInterval;
    data.resetAtInterval = v.resetAtInterval;
    data.endurance = v.endurance;
    data.intercept = v.intercept;
    data.airsupport = v.airsupport;
    data.rebootIntervalSec = secondsFromMinutes(v.rebootMinutes);
    data.resetIntervalSec = secondsFromMinutes(v.resetMinutes);
    data.enduranceInterval = secondsFromMinutes(v.enduranceMinutes);
    data.interceptInterval = secondsFromMinutes(v.interceptMinutes);
    data.airsupportInterval = secondsFromMinutes(v.airsupportMinutes);
    // The lines go back through timeListFromLines, the counterpart of the timeListLines call that
    // made them.
    data.schedule = timeListFromLines(v.restartTimes);
    data.resetSchedule = timeListFromLines(v.resetTimes);
}

} // namespace av::avmoni
