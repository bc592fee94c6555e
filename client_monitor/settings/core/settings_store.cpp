/*
 * Keeps the settings in memory beside their file: construction fills in the defaults, load()
 * replaces them, and save() writes the chosen moments' keys.
 */
#include "client_monitor/settings/core/settings_store.h"

namespace av::avclnt {

SettingsStore::SettingsStore(const std::filesystem::path& workingFolder,
                             std::string_view homeFolder)
    : homeFolder_(homeFolder), file_(workingFolder / kSettingsFileName),
      values_(defaultSettings(homeFolder_)) {}

bool SettingsStore::load() {
    const bool readable = !file_.unreadable();
    // Replaces every value, including unsaved changes, even when the result is false.
    values_ = loadSettings(file_, homeFolder_);
    return readable;
}

bool SettingsStore::save(SaveMoments moments) {
    return saveSettings(file_, values_, moments);
}

} // namespace av::avclnt
