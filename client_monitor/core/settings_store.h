#pragma once
// The one owner of "Avclnt.ini": the file and the values in force. The values are loaded once
// at start-up and one moment's keys are written on request (kOnSheet ...); the keys that other
// owners keep in the file (a list control's column layout, the favourite servers) are reached
// through a section-bound handle that the store hands out, so nobody else opens the file.

#include "client_monitor/core/avclnt_settings.h"
#include "common/profile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace av::avclnt {

// One section of the settings file, for an owner that keeps keys of its own there. It stays
// valid while its store exists.
class SettingsSection {
public:
    SettingsSection(Profile& file, std::string_view section) : file_(&file), section_(section) {}

    std::string_view name() const { return section_; }

    int getInt(std::string_view key, int def) const { return file_->getInt(section_, key, def); }
    std::string getString(std::string_view key, std::string_view def) const {
        return file_->getString(section_, key, def);
    }
    bool writeInt(std::string_view key, int value) const {
        return file_->writeInt(section_, key, value);
    }
    bool writeString(std::string_view key, std::string_view value) const {
        return file_->writeString(section_, key, value);
    }

    // A list control's saved record under `key` (CListExCore::SaveState, RestoreState).
    template <class List> bool saveListState(const List& list, std::string_view key) const {
        return list.SaveState(*file_, section_, key);
    }
    template <class List> bool restoreListState(List& list, std::string_view key) const {
        return list.RestoreState(*file_, section_, key);
    }

private:
    Profile* file_;
    std::string section_;
};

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
