/*
 * Ties the shared settings-table functions to kSettingFields, so defaults, load and save use one
 * list of keys; the load starts from defaults whose BaseDir is computed from the home folder, as
 * its table entry is empty.
 */
#include "client_monitor/settings/core/avclnt_settings.h"

namespace av::avclnt {

Settings defaultSettings(std::string_view homeFolder) {
    Settings s = av::defaultSettings(kSettingFields);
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

} // namespace av::avclnt
