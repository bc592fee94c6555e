#include "server_monitor/supervision/core/crash_loop_breaker.h"

namespace av {

void CrashLoopBreaker::configure(bool enabled, int restarts, int minutes) {
    enabled_ = enabled && restarts >= 1 && minutes >= 1;
    restarts_ = restarts;
    minutes_ = minutes;
    if (!enabled_)
        reset();
}

bool CrashLoopBreaker::allowRestart(std::int64_t now) {
    if (!enabled_)
        return true;
    if (tripped_)
        return false;
    const std::int64_t window = static_cast<std::int64_t>(minutes_) * 60;
    while (!history_.empty() && now - history_.front() >= window)
        history_.pop_front();
    if (history_.size() >= static_cast<std::size_t>(restarts_)) {
        tripped_ = true;
        return false;
    }
    history_.push_back(now);
    return true;
}

void CrashLoopBreaker::reset() {
    tripped_ = false;
    history_.clear();
}

std::string crashLoopLine(int restarts, int minutes) {
    return "Crash loop: server went down after " + std::to_string(restarts) + " restarts within " +
           std::to_string(minutes) +
           " minutes; not restarted until AV start or the next scheduled restart";
}

} // namespace av
