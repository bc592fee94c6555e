#pragma once
// The one owner of "Avclnt.ini": the file and the values in force. The values are loaded once
// at start-up and one moment's keys are written on request (kOnSheet ...); the keys that other
// owners keep in the file (a list control's column layout, the favourite servers) are reached
// through a section-bound handle that the store hands out, so nobody else opens the file.

#include "client_monitor/core/avclnt_settings.h"
#include "common/profile.h"
#include "common/settings_section.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace av::avclnt {

class SettingsStore {
public:
    // The file kSettingsFileName in `workingFolder`; the game folder's default lies below
    // `homeFolder`. Until load() the values are the defaults.
    SettingsStore(const std::filesystem::path& workingFolder, std::string_view homeFolder);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Start-up: every key (defaults for anything missing). False when the file is there but
    // cannot be read; it is then never written either, so it stays as it is for its owner.
    bool load();

    const Settings& values() const { return values_; }
    Settings& values() { return values_; }

    // Writes the keys of `moments` from the values in force, in table order. False when a
    // write failed (every key is still attempted).
    bool save(SaveMoments moments);

    SettingsSection section(std::string_view name) { return SettingsSection(file_, name); }

private:
    std::string homeFolder_;
    Profile file_;
    Settings values_;
};

} // namespace av::avclnt
