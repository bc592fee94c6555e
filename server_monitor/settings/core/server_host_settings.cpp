/*
 * Reads and writes the crash-loop breaker and restart countdown settings. Loading passes whatever
 * the profile holds through the same bounds that are offered to other callers, whereas saving
 * writes the values as given, so they must be bounded beforehand.
 */
#include "server_monitor/settings/core/server_host_settings.h"

#include <algorithm>

namespace av::avmoni {

// Works on its own copy and returns it, leaving the caller's settings as they were.
ServerHostSettings boundedServerHostSettings(ServerHostSettings s) {
    using namespace server_host;
    // Out-of-range numbers move to the nearest bound: 0 restarts becomes 1 and 5000 becomes 100.
    s.crashLoopRestarts = std::clamp(s.crashLoopRestarts, kRestartsMin, kRestartsMax);
    s.crashLoopMinutes = std::clamp(s.crashLoopMinutes, kMinutesMin, kMinutesMax);
    if (s.countdownText.size() > kCountdownTextMax)
        s.countdownText.resize(kCountdownTextMax);
    return s;
}

ServerHostSettings loadServerHostSettings(const Profile& p) {
    using namespace server_host;
    ServerHostSettings s;
    s.crashLoopBreaker = readFlag(p, kSection, kCrashLoopBreaker);
    s.crashLoopRestarts = readInt(p, kSection, kCrashLoopRestarts);
    s.crashLoopMinutes = readInt(p, kSection, kCrashLoopMinutes);
    s.restartCountdown = readFlag(p, kSection, kRestartCountdown);
    s.countdownText = readText(p, kSection, kCountdownText);
    return boundedServerHostSettings(std::move(s));
}

bool saveServerHostSettings(Profile& profile, const ServerHostSettings& s) {
    using namespace server_host;
    ProfileWriter w(profile, kSection);
    w.put(kCrashLoopBreaker, s.crashLoopBreaker);
    w.put(kCrashLoopRestarts, s.crashLoopRestarts);
    w.put(kCrashLoopMinutes, s.crashLoopMinutes);
    w.put(kRestartCountdown, s.restartCountdown);
    w.put(kCountdownText, s.countdownText);
    // Asked once, after the last put, so one result covers the whole section.
    return w.ok();
}

} // namespace av::avmoni
