#pragma once
// The part of the server-control state that the schedule's watch thread reads while the main
// thread changes it: whether a server is under control, its window, its build and the two
// times. Each is a single atomic value; the watch thread needs no consistency between them
// beyond what each pass re-reads.

#include "game_interface/core/game_program.h"
#include "game_interface/core/game_windows.h"

#include <atomic>
#include <cstdint>

namespace av {

// Seconds since 1970 as the control state keeps them: signed 32-bit, compared only through
// their signed 32-bit difference.
using ControlTime = std::int32_t;

// "Never": after a terminate both times hold it, so every difference to a real time is
// negative and nothing interval-based can fall due.
inline constexpr ControlTime kNeverTime = 2147483647;

ControlTime toControlTime(std::int64_t epochSeconds);

// a - b in signed 32-bit arithmetic, wrapping as the stored values do.
std::int32_t controlTimeDifference(ControlTime a, ControlTime b);

struct ServerControlState {
    std::atomic<bool> underControl{false};
    std::atomic<WindowId> gameWindow{kNoWindow};
    std::atomic<int> exeType{static_cast<int>(ExeType::Cpu)}; // always 0-3
    std::atomic<ControlTime> lastStartTime{kNeverTime};
    std::atomic<ControlTime> lastResetTime{kNeverTime};
    // The crash-loop breaker has tripped: no restart after a crash until the user launches
    // the server or the schedule's next fixed-time restart does.
    std::atomic<bool> restartsHeld{false};
};

// Posts one key to the game window as the build's keystroke kind (characters for the console
// server, key presses for the others). Nothing happens while the window is not known. Safe
// from any thread.
bool postServerKey(GameWindows& windows, const ServerControlState& state, char code);

} // namespace av
