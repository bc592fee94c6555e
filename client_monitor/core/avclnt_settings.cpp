/*
 * Ties the general settings functions to one field table, kSettingFields, which serves defaults,
 * loading and saving alike. Each save passes the moment at which it happens, and that selects the
 * keys written.
 */
#include "client_monitor/core/avclnt_settings.h"

namespace av::avclnt {

Settings defaultSettings(std::string_view homeFolder) {
    Settings s = av::defaultSettings(kSettingFields);
    // Set after the table's defaults because it depends on the home folder; loadSettings passes
    // the result on as its fallback values.
    s.baseDir = defaultGameFolder(homeFolder);
    return s;
}

PlayerListSettings defaultPlayerListSettings() {
    return av::defaultSettings(kSettingFields).playerList;
}

Settings loadSettings(const Profile& profile, std::string_view homeFolder) {
    return av::loadSettings(profile, kSettingFields, defaultSettings(homeFolder));
}

bool saveSettings(Profile& profile, const Settings& settings, SaveMoments moments) {
    return av::saveSettings(profile, kSettingFields, settings, moments);
}

bool saveSheetSettings(Profile& profile, const Settings& settings) {
    return saveSettings(profile, settings, kOnSheet);
}

bool saveMainWindowSettings(Profile& profile, const Settings& settings) {
    return saveSettings(profile, settings, kOnMainWindowClosed);
}

bool savePreviousStart(Profile& profile, const PreviousStart& previous) {
    // The other members hold plain defaults; they do not reach the file because kOnExit covers
    // only the previous-start keys.
    Settings s;
    s.previous = previous;
    return saveSettings(profile, s, kOnExit);
}

WindowPlacement loadChatDialogPlacement(const Profile& profile) {
    // The empty home folder affects only baseDir, which is dropped here.
    return loadSettings(profile, {}).chatWindow;
}

bool saveChatDialogPlacement(Profile& profile, const WindowPlacement& placement) {
    Settings s;
    s.chatWindow = placement;
    return saveSettings(profile, s, kOnChatWindowClosed);
}

} // namespace av::avclnt
