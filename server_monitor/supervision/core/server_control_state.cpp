#include "server_monitor/supervision/core/server_control_state.h"

namespace av {

ControlTime toControlTime(std::int64_t epochSeconds) {
    // The low 32 bits, so a time past 2038 wraps as it would in a 32-bit field.
    return static_cast<ControlTime>(static_cast<std::uint32_t>(epochSeconds));
}

std::int32_t controlTimeDifference(ControlTime a, ControlTime b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

bool postServerKey(GameWindows& windows, const ServerControlState& state, char code) {
    const WindowId window = state.gameWindow.load();
    if (window == kNoWindow)
        return false;
    const auto build = gameBuild(state.exeType.load());
    const KeystrokeKind kind = build ? build->keystroke : KeystrokeKind::KeyDown;
    return windows.postKey(window, kind, code);
}

} // namespace av
