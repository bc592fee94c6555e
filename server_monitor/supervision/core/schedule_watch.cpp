#include "server_monitor/supervision/core/schedule_watch.h"

#include "common/time_format.h"

namespace av {

namespace {

bool listMatches(const TimeList& list, const std::optional<LocalTime>& local) {
    if (!local)
        return false;
    for (const TimeOfDay& time : list) {
        if (time.hour == local->hour && time.minute == local->minute)
            return true;
    }
    return false;
}

// A mission falls due more than its interval after it was last started.
bool missionDue(bool enabled, bool underControl, ControlTime now, ControlTime& last, int interval) {
    if (!enabled || !underControl || controlTimeDifference(now, last) <= interval)
        return false;
    last = now;
    return true;
}

} // namespace

ScheduleWatch::ScheduleWatch(ServerControlState& state, const ScheduleSettingsStore& settings,
                             GameWindows& windows, ScheduleActions& actions)
    : state_(state), settings_(settings), windows_(windows), actions_(actions) {}

std::optional<char> ScheduleWatch::pass(std::int64_t nowSeconds) {
    const ScheduleSettings settings = settings_.get();
    const ControlTime now = toControlTime(nowSeconds);
    const std::optional<LocalTime> local = toLocalTime(nowSeconds);

    const std::int32_t sinceStart = controlTimeDifference(now, state_.lastStartTime.load());
    const std::int32_t sinceReset = controlTimeDifference(now, state_.lastResetTime.load());
    const bool restartByList =
        listMatches(settings.schedule, local) && sinceStart > kFixedTimeHoldSeconds;
    const bool resetByList =
        listMatches(settings.resetSchedule, local) && sinceReset > kFixedTimeHoldSeconds;
    const bool restartDue =
        (settings.rebootAtInterval && sinceStart > settings.rebootIntervalSec) || restartByList;
    const bool resetDue =
        (settings.resetAtInterval && sinceReset > settings.resetIntervalSec) || resetByList;

    std::optional<char> key;
    if (restartDue && state_.underControl.load())
        actions_.restartServer();
    // The crash-loop breaker left the server down: the next fixed-time restart starts it again
    // (once; the launch releases the breaker).
    if (!state_.underControl.load() && listMatches(settings.schedule, local) &&
        state_.restartsHeld.exchange(false))
        actions_.launchServer();
    // Each step reads the control state afresh, as the main thread may have acted on the
    // restart meanwhile.
    if (resetDue && state_.underControl.load()) {
        state_.lastResetTime.store(now);
        key = kKeyReconstruction;
        actions_.writeEventLog(kGroundObjReconstructLine);
    }
    // Several events due in one pass all count as done; only the last one's key is posted.
    if (missionDue(settings.endurance, state_.underControl.load(), now, lastEndurance_,
                   settings.enduranceInterval))
        key = kKeyEnduranceModeJet;
    if (missionDue(settings.intercept, state_.underControl.load(), now, lastIntercept_,
                   settings.interceptInterval))
        key = kKeyInterceptMission;
    if (missionDue(settings.airsupport, state_.underControl.load(), now, lastSupport_,
                   settings.airsupportInterval))
        key = kKeyCloseAirSupportMission;

    if (key)
        postServerKey(windows_, state_, *key);
    return key;
}

} // namespace av
