/*
 * Holds the sections' values in memory between the profile and their users. The constructor sets
 * defaults, load() replaces them from the file, setters change memory only, and a save call writes
 * a section's table filtered by moment. A change therefore reaches the file only when its setter
 * is followed by a save.
 */
#include "server_monitor/settings/core/settings_store.h"

#include <utility>

namespace av::avmoni {

// The home folder is kept as well as used here, because load() needs it again for the game
// folder's default.
SettingsStore::SettingsStore(std::filesystem::path file, std::string_view homeFolder)
    : profile_(std::move(file)), homeFolder_(homeFolder),
      programData_(defaultProgramData(homeFolder)), logPage_(defaultLogPageSettings()),
      mainDialog_(defaultMainDialogSettings()), banGravity_(defaultBanGravitySettings()),
      avconnect_(defaultAvconnectSettings()), serverHost_(defaultServerHostSettings()),
      status_(defaultStatusSettings()), wine_(defaultSettings(kWineFields)) {}

// Replaces every value in memory, including changes set but not yet saved. The assignments happen
// even when the result is false, so callers can go on with the defaults.
bool SettingsStore::load() {
    programData_ = loadProgramData(profile_, homeFolder_);
    logPage_ = loadLogPageSettings(profile_);
    mainDialog_ = loadMainDialogSettings(profile_);
    banGravity_ = loadBanGravitySettings(profile_);
    avconnect_ = loadSettings(profile_, kAvconnectFields);
    serverHost_ = loadServerHostSettings(profile_);
    status_ = loadStatusSettings(profile_);
    wine_ = loadSettings(profile_, kWineFields);
    history_ = loadSettings(profile_, kHistoryFields);
    return !profile_.unreadable();
}

bool SettingsStore::saveProgramData(SaveMoments moments) {
    return saveSettings(profile_, kProgramDataFields, programData_, moments);
}

bool SettingsStore::saveLogPage(SaveMoments moments) {
    return saveSettings(profile_, kLogPageFields, logPage_, moments);
}

bool SettingsStore::saveMainDialog(SaveMoments moments) {
    return saveSettings(profile_, kMainDialogFields, mainDialog_, moments);
}

bool SettingsStore::saveBanGravity(SaveMoments moments) {
    return saveSettings(profile_, kBanGravityFields, banGravity_, moments);
}

// Writes the whole table of avconnect_, of which the version is the member the setter changes.
bool SettingsStore::saveAvVersion(SaveMoments moments) {
    return saveSettings(profile_, kAvconnectFields, avconnect_, moments);
}

bool SettingsStore::saveServerHost(SaveMoments moments) {
    return saveSettings(profile_, kServerHostFields, serverHost_, moments);
}

bool SettingsStore::saveStatus(SaveMoments moments) {
    return saveSettings(profile_, kStatusFields, status_, moments);
}

bool SettingsStore::saveWine(SaveMoments moments) {
    return saveSettings(profile_, kWineFields, wine_, moments);
}

// Each save call stands to the left of && so that it runs even after an earlier failure; with ok
// first, one failed section would stop the rest from being written. History has no part in this,
// being read only.
bool SettingsStore::save(SaveMoments moments) {
    bool ok = saveProgramData(moments);
    ok = saveMainDialog(moments) && ok;
    ok = saveLogPage(moments) && ok;
    ok = saveBanGravity(moments) && ok;
    ok = saveAvVersion(moments) && ok;
    ok = saveServerHost(moments) && ok;
    ok = saveStatus(moments) && ok;
    ok = saveWine(moments) && ok;
    return ok;
}

} // namespace av::avmoni
