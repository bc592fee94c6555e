/*
 * Translates settings between the form they are stored in and the form the sheet edits, in both
 * directions. The functions that build sheet values return a fresh struct, while the take
 * functions overwrite named fields of the caller's structs and leave the others alone. Stored
 * periods are in seconds or milliseconds and edited ones in minutes or seconds, so each direction
 * has its own rounding and limits.
 */
#include "server_monitor/core/avmoni_sheet_values.h"

#include "server_monitor/supervision/core/schedule_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace av::avmoni {

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr double kMillisecondsPerSecond = 1000.0;
// What a typed decimal may lose on its way to binary, in ms.
constexpr double kDecimalSlackMs = 1e-6;

} // namespace

BootconfValues bootconfValuesFrom(const ProgramData& data, const LogPageSettings& logPage,
                                  int closeIntervalMs) {
    BootconfValues v;
    v.folderPath = data.folderPath;
    v.handleName = data.handleName;
    v.exeType = data.exeType;
    v.interfaceNumber = data.interfaceNumber;
    v.port = data.port;
    v.resolveName = data.resolveName;
    v.closeErrorDialog = data.closeErrorDialog;
    // 290 ms becomes about 0.29 s; the slack in closeIntervalFromSeconds brings such a value back
    // to 290.
    v.closeIntervalSeconds = closeIntervalMs * 0.001;
    v.startUp = data.startUp;
    v.minimizeAV = data.minimizeAV;
    v.checkRunning = data.checkRunning;
    v.checksum = data.checksum;
    v.displayLogin = logPage.displayLogin;
    v.displayJoin = logPage.displayJoin;
    v.createLogfile = logPage.createLogfile;
    v.chatLog = data.chatLog;
    v.cheatCheck = data.cheatCheck;
    return v;
}

ScheduleValues scheduleValuesFrom(const ProgramData& data) {
    ScheduleValues v;
    v.restartTimes = timeListLines(data.schedule);
    v.resetTimes = timeListLines(data.resetSchedule);
    v.rebootAtInterval = data.rebootAtInterval;
    // Integer division drops the odd seconds: 3630 s shows as 60 minutes, and taking the sheet
    // back stores 3600.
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

// Two values of the page are not taken here: interfaceNumber, and closeIntervalSeconds, which
// needs closeIntervalFromSeconds.
void takeBootconfValues(const BootconfValues& v, ProgramData& data, LogPageSettings& logPage) {
    data.folderPath = v.folderPath;
    data.handleName = v.handleName;
    data.port = v.port;
    data.closeErrorDialog = v.closeErrorDialog;
    data.exeType = v.exeType;
    data.startUp = v.startUp;
    data.resolveName = v.resolveName;
    data.chatLog = v.chatLog;
    data.checksum = v.checksum;
    data.cheatCheck = v.cheatCheck;
    data.checkRunning = v.checkRunning;
    data.minimizeAV = v.minimizeAV;
    logPage.displayLogin = v.displayLogin;
    logPage.displayJoin = v.displayJoin;
    logPage.createLogfile = v.createLogfile;
}

int closeIntervalFromSeconds(double seconds) {
    // Anything beyond the slack is still cut off: 1.2345 s is 1234.5 ms and gives 1234.
    const double ms = std::floor(seconds * kMillisecondsPerSecond + kDecimalSlackMs);
    // Written as a negation so that NaN, which fails every ordered comparison, also ends up as 1.
    if (!(ms >= 1.0))
        return 1;
    // Converting a double outside int's range is undefined, so the limit is applied before the
    // cast. The page's maximum of 2000000 s is 2000000000 ms and still fits.
    if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

int secondsFromMinutes(std::int64_t minutes) {
    // 2147483647 / 60 is 35791394, and that times 60 is 2147483640, which fits an int. Clamping
    // comes before the multiplication, and negative minutes are bounded the same way.
    const std::int64_t most = std::numeric_limits<int>::max() / kSecondsPerMinute;
    return static_cast<int>(std::clamp<std::int64_t>(minutes, -most, most) * kSecondsPerMinute);
}

// Periods are stored even when their flag is off, so switching one on again finds its old length.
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
    data.schedule = timeListFromLines(v.restartTimes);
    data.resetSchedule = timeListFromLines(v.resetTimes);
}

GLimits limitsFrom(const GlimitValues& v) {
    // GLimits takes the upper limit first, the reverse of the order in GlimitValues. The enabled
    // flag plays no part here.
    return normaliseGLimits(GLimits{v.upperLimit, v.lowerLimit});
}

} // namespace av::avmoni
