#pragma once
// The countdown to a scheduled restart: how long until the schedule restarts the server, and
// at which passes the players are told (5 minutes, 1 minute and 10 seconds before). Each
// warning is given once per restart; when the schedule moves the restart, the count starts
// again for the new moment, and a restart moved close gives only the most urgent warning due.

#include "server_monitor/supervision/core/schedule_settings.h"
#include "server_monitor/supervision/core/server_control_state.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace av {

inline constexpr std::array<std::int64_t, 3> kCountdownWarningsSeconds{300, 60, 10};

// Seconds from `now` until the schedule's next restart of the server under control: the
// interval restart (due once more than the interval has passed since the last start) or the
// next fixed time of day (local time). Nothing when no server is under control or nothing is
// scheduled.
std::optional<std::int64_t> secondsToScheduledRestart(const ScheduleSettings& settings,
                                                      bool underControl, ControlTime lastStart,
                                                      std::int64_t now);

class RestartCountdown {
public:
    // One pass a second with the time left (or nothing); the time left to announce now, if a
    // warning is due at this pass.
    std::optional<std::int64_t> tick(std::int64_t now, std::optional<std::int64_t> secondsLeft);

private:
    std::optional<std::int64_t> target_;
    // The warning given last for target_ (seconds); larger than any while none was given.
    std::int64_t announced_ = std::numeric_limits<std::int64_t>::max();
};

// The chat text: every "%t" in `pattern` becomes the time left ("5分", "1分", "10秒"; whole
// minutes from one minute up, rounded), "%%" a single "%". Nothing else is interpreted.
std::string countdownMessage(std::string_view pattern, std::int64_t secondsLeft);

} // namespace av
