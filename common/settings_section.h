#pragma once
// One section of a program's settings file, for an owner that keeps keys of its own there (a
// list control's column layout, the favourite servers). The program's settings store hands it
// out, so that nobody else opens the file; it stays valid while that store exists.

#include "common/profile.h"

#include <string>
#include <string_view>

namespace av {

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

} // namespace av
