#pragma once
// The one owner of "Avclnt.ini": the file and the values in force. The values are loaded once
// at start-up and one moment's keys are written on request (kOnSheet ...); whoever changes a
// value takes a copy from here and sets it back before it is saved, and the parts that use a
// value are handed a copy of their own. The keys that other owners keep in the file (a list
// control's column layout, the favourite servers) are reached through a section-bound handle
// that the store hands out, so nobody else opens the file.

#include "client_monitor/settings/core/avclnt_settings.h"
#include "common/profile.h"
#include "common/settings_section.h"

#include <cstdint>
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

    // The values in force from now on, as a save writes them.
    void setValues(const Settings& values) { values_ = values; }
    void setPort(std::uint16_t port) { values_.port = port; }
    void setPrevious(const PreviousStart& previous) { values_.previous = previous; }
    void setMainWindow(const WindowPlacement& placement) { values_.mainWindow = placement; }
    void setChatWindow(const WindowPlacement& placement) { values_.chatWindow = placement; }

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
