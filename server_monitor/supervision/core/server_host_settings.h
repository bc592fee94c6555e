#pragma once
// [ServerHost] of "Avmoni.ini": what a server host sets beyond the monitor itself, the
// crash-loop breaker and the restart countdown in chat. No other section reads or writes these
// keys; a file without the section gives the defaults.

#include "common/profile.h"
#include "common/settings_table.h"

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

// A default-made ServerHostSettings holds zeros and an empty text; the defaults come from the
// table (defaultServerHostSettings).
struct ServerHostSettings {
    bool crashLoopBreaker = false;
    int crashLoopRestarts = 0;
    int crashLoopMinutes = 0;
    bool restartCountdown = false;
    std::string countdownText;

    bool operator==(const ServerHostSettings&) const = default;
};

// Every key with its default, in the order they are written, each written at `OnSheet` (the
// program's moment of an accepted settings sheet).
template <SaveMoments OnSheet> constexpr auto serverHostFields() {
    using namespace server_host;
    return std::array{
        intSetting<&ServerHostSettings::crashLoopBreaker>(kSection, "CrashLoopBreaker",
                                                          kDefaultSwitch, OnSheet),
        rangedIntSetting<&ServerHostSettings::crashLoopRestarts>(
            kSection, "CrashLoopRestarts", kDefaultRestarts, kRestartsMin, kRestartsMax,
            OutOfRange::Clamp, OnSheet),
        rangedIntSetting<&ServerHostSettings::crashLoopMinutes>(
            kSection, "CrashLoopMinutes", kDefaultMinutes, kMinutesMin, kMinutesMax,
            OutOfRange::Clamp, OnSheet),
        intSetting<&ServerHostSettings::restartCountdown>(kSection, "RestartCountdown",
                                                          kDefaultSwitch, OnSheet),
        textSetting<&ServerHostSettings::countdownText>(kSection, "CountdownText",
                                                        kDefaultCountdownText, OnSheet),
    };
}

ServerHostSettings defaultServerHostSettings();

// Counts and minutes clamped to their bounds; a text longer than the bound is cut.
ServerHostSettings loadServerHostSettings(const Profile& profile);
// Every key, whatever its moment.
bool saveServerHostSettings(Profile& profile, const ServerHostSettings& settings);
// The same bounds for values that come from elsewhere (the settings page).
ServerHostSettings boundedServerHostSettings(ServerHostSettings settings);

// The first `maxCharacters` characters (code points) of UTF-8 text, never cutting one in half:
// continuation bytes stay with the byte before them.
std::string cutToCharacters(std::string_view text, std::size_t maxCharacters);

} // namespace av::avmoni
