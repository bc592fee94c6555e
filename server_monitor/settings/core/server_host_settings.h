#pragma once
// [ServerHost] of "Avmoni.ini": what a server host sets beyond the monitor itself, the
// crash-loop breaker and the restart countdown in chat. No other section reads or writes these
// keys; a file without the section gives the defaults.

#include "common/profile.h"
#include "common/settings_table.h"
#include "server_monitor/settings/core/avmoni_keys.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace av::avmoni {

namespace server_host {
inline constexpr std::string_view kSection = "ServerHost";
// "%t" stands for the time left ("5分", "1分", "10秒"). Stored as UTF-8; sent in the game's
// encoding.
inline constexpr bool kDefaultSwitch = true; // CrashLoopBreaker, RestartCountdown
inline constexpr std::string_view kDefaultCountdownText = "サーバー再起動まであと%tです";

// The crash-loop breaker holds restarts after five within ten minutes unless told otherwise.
inline constexpr int kDefaultRestarts = 5;
inline constexpr int kDefaultMinutes = 10;
// The bounds the settings page accepts; values read outside them are clamped.
inline constexpr int kRestartsMin = 1;
inline constexpr int kRestartsMax = 100;
inline constexpr int kMinutesMin = 1;
inline constexpr int kMinutesMax = 1440;
// The countdown text is one chat line; the game's chat frames are short. Counted in
// characters, as the page's field counts them.
inline constexpr std::size_t kCountdownTextMax = 200;
} // namespace server_host

struct ServerHostSettings {
    bool crashLoopBreaker = server_host::kDefaultSwitch;
    int crashLoopRestarts = server_host::kDefaultRestarts;
    int crashLoopMinutes = server_host::kDefaultMinutes;
    bool restartCountdown = server_host::kDefaultSwitch;
    std::string countdownText{server_host::kDefaultCountdownText};

    bool operator==(const ServerHostSettings&) const = default;
};

inline constexpr std::array kServerHostFields{
    intSetting<&ServerHostSettings::crashLoopBreaker>(server_host::kSection, "CrashLoopBreaker",
                                                      server_host::kDefaultSwitch, kOnSheet),
    rangedIntSetting<&ServerHostSettings::crashLoopRestarts>(
        server_host::kSection, "CrashLoopRestarts", server_host::kDefaultRestarts,
        server_host::kRestartsMin, server_host::kRestartsMax, OutOfRange::Clamp, kOnSheet),
    rangedIntSetting<&ServerHostSettings::crashLoopMinutes>(
        server_host::kSection, "CrashLoopMinutes", server_host::kDefaultMinutes,
        server_host::kMinutesMin, server_host::kMinutesMax, OutOfRange::Clamp, kOnSheet),
    intSetting<&ServerHostSettings::restartCountdown>(server_host::kSection, "RestartCountdown",
                                                      server_host::kDefaultSwitch, kOnSheet),
    textSetting<&ServerHostSettings::countdownText>(server_host::kSection, "CountdownText",
                                                    server_host::kDefaultCountdownText, kOnSheet),
};

// Counts and minutes clamped to their bounds; a text longer than the bound is cut.
ServerHostSettings loadServerHostSettings(const Profile& profile);
bool saveServerHostSettings(Profile& profile, const ServerHostSettings& settings);
// The same bounds for values that come from elsewhere (the settings page).
ServerHostSettings boundedServerHostSettings(ServerHostSettings settings);

// The first `maxCharacters` characters (code points) of UTF-8 text, never cutting one in half:
// continuation bytes stay with the byte before them.
std::string cutToCharacters(std::string_view text, std::size_t maxCharacters);

} // namespace av::avmoni
