/*
 * Ties the field tables to the generic load and save functions for the program's own sections.
 */
#include "server_monitor/settings/core/avmoni_settings.h"

namespace av::avmoni {

ProgramData defaultProgramData(std::string_view homeFolder) {
    ProgramData data = defaultSettings(kProgramDataFields);
    // The table's default for FolderPath is empty because the real one depends on the home folder,
    // so it is set here.
    data.folderPath = defaultGameFolder(homeFolder);
    return data;
}

ProgramData loadProgramData(const Profile& profile, std::string_view homeFolder) {
    return loadSettings(profile, kProgramDataFields, defaultProgramData(homeFolder));
}

bool saveProgramData(Profile& profile, const ProgramData& data) {
    // kEveryMoment has all bits set, so it also covers fields marked kOnSheet (1) alone.
    return saveSettings(profile, kProgramDataFields, data, kEveryMoment);
}

MainDialogSettings defaultMainDialogSettings() {
    return defaultSettings(kMainDialogFields);
}

MainDialogSettings loadMainDialogSettings(const Profile& profile) {
    return loadSettings(profile, kMainDialogFields);
}

bool saveMainDialogSettings(Profile& profile, const MainDialogSettings& settings) {
    return saveSettings(profile, kMainDialogFields, settings, kEveryMoment);
}

} // namespace av::avmoni
