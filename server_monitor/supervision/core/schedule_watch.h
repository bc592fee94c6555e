#pragma once
// One pass of the schedule: what is due at a given second, and doing it. A restart is asked of
// the main thread (terminate, then launch); reconstructions and missions are keys posted to the
// game window, at most one per pass. The watch thread runs a pass once a second.

#include "game_interface/core/game_windows.h"
#include "server_monitor/supervision/core/schedule_settings.h"
#include "server_monitor/supervision/core/server_control_state.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace av {

inline constexpr std::string_view kGroundObjReconstructLine = "Ground obj reconstruct";

// A fixed-time event counts as done for its minute once this many seconds have passed since
// the last start (or reconstruction): the launch or reconstruction it causes holds it back for
// the rest of that minute.
inline constexpr std::int32_t kFixedTimeHoldSeconds = 60;

class ScheduleActions {
public:
    virtual ~ScheduleActions() = default;
    // Terminates the server and launches it again, through the main thread; returns once both
    // have been asked for, without waiting for them to be carried out.
    virtual void restartServer() = 0;
    // Launches the server through the main thread (a fixed-time restart while the crash-loop
    // breaker holds restarts and no server is under control).
    virtual void launchServer() = 0;
    // Through the locked event-log writer.
    virtual void writeEventLog(std::string_view line) = 0;
};

class ScheduleWatch {
public:
    ScheduleWatch(ServerControlState& state, const ScheduleSettingsStore& settings,
                  GameWindows& windows, ScheduleActions& actions);

    // Carries out what is due at `now` (seconds since 1970). Returns the key chosen for this
    // pass, whether or not it could be posted (it is not while the game window is unknown).
    std::optional<char> pass(std::int64_t now);

private:
    ServerControlState& state_;
    const ScheduleSettingsStore& settings_;
    GameWindows& windows_;
    ScheduleActions& actions_;
    // When each mission was last started; 0 at the start, so an enabled mission starts at
    // the first pass with a server under control.
    ControlTime lastEndurance_ = 0;
    ControlTime lastIntercept_ = 0;
    ControlTime lastSupport_ = 0;
};

} // namespace av
