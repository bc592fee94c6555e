#pragma once
// The crash-loop breaker: a server that keeps dying is not started again and again. The
// check-alive duty asks it before each restart; after `restarts` restarts within `minutes`
// the next one is refused and restarts stay held until the user launches the server or a
// fixed-time restart of the schedule comes round. Only restarts after a crash are counted:
// the user's own terminate and the schedule's restarts never pass through here.

#include "server_monitor/supervision/core/server_host_settings.h"

#include <cstdint>
#include <deque>
#include <string>

namespace av {

class CrashLoopBreaker {
public:
    // Five restarts within ten minutes, unless the settings say otherwise.
    static constexpr int kDefaultRestarts = avmoni::server_host::kDefaultRestarts;
    static constexpr int kDefaultMinutes = avmoni::server_host::kDefaultMinutes;

    // Off, or with a count and window out of range (below 1), every restart is allowed.
    void configure(bool enabled, int restarts, int minutes);

    // A crash was seen at `now` (seconds). True: restart, and the restart is counted. False:
    // the breaker has tripped (or was already held); no restart.
    bool allowRestart(std::int64_t now);

    // A launch by the user or the schedule: the history is forgotten and restarts are free.
    void reset();

    bool tripped() const { return tripped_; }
    int restarts() const { return restarts_; }
    int minutes() const { return minutes_; }

private:
    bool enabled_ = true;
    int restarts_ = kDefaultRestarts;
    int minutes_ = kDefaultMinutes;
    bool tripped_ = false;
    std::deque<std::int64_t> history_; // times of the counted restarts, oldest first
};

// The event-log line written once when the breaker trips.
std::string crashLoopLine(int restarts, int minutes);

} // namespace av
