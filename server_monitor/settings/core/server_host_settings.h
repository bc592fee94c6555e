#pragma once
// [ServerHost] of "Avmoni.ini": what a server host sets beyond the monitor itself, the
// crash-loop breaker and the restart countdown in chat. No other section reads or writes these
// keys; a file without the section gives the defaults.

#include "common/profile.h"
#include "common/profile_keys.h"

#include <string>

namespace av::avmoni {

namespace server_host {
inline constexpr std::string_view kSection = "ServerHost";
inline constexpr IntKey kCrashLoopBreaker{"CrashLoopBreaker", 1};
inline constexpr IntKey kCrashLoopRestarts{"CrashLoopRestarts", 5};
inline constexpr IntKey kCrashLoopMinutes{"CrashLoopMinutes", 10};
inline constexpr IntKey kRestartCountdown{"RestartCountdown", 1};
// "%t" stands for the time left ("5分", "1分", "10秒"). Stored as UTF-8; sent in the game's
// encoding.
inline constexpr TextKey kCountdownText{"CountdownText", "サーバー再起動まであと%tです"};

// The bounds the settings page accepts; values read outside them are clamped.
inline constexpr int kRestartsMin = 1;
inline constexpr int kRestartsMax = 100;
inline constexpr int kMinutesMin = 1;
inline constexpr int kMinutesMax = 1440;
// The countdown text is one chat line; the game's chat frames are short.
inline constexpr std::size_t kCountdownTextMax = 200;
} // namespace server_host

struct ServerHostSettings {
    bool crashLoopBreaker = server_host::kCrashLoopBreaker.def != 0;
    int crashLoopRestarts = server_host::kCrashLoopRestarts.def;
    int crashLoopMinutes = server_host::kCrashLoopMinutes.def;
    bool restartCountdown = server_host::kRestartCountdown.def != 0;
    std::string countdownText{server_host::kCountdownText.def};

    bool operator==(const ServerHostSettings&) const = default;
};

// Counts and minutes clamped to their bounds; a text longer than the bound is cut.
ServerHostSettings loadServerHostSettings(const Profile& profile);
bool saveServerHostSettings(Profile& profile, const ServerHostSettings& settings);
// The same bounds for values that come from elsewhere (the settings page).
ServerHostSettings boundedServerHostSettings(ServerHostSettings settings);

} // namespace av::avmoni
