#include "server_monitor/settings/core/avmoni_settings.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace av::avmoni {

ProgramData defaultProgramData(std::string_view homeFolder) {
    ProgramData data = defaultSettings(kProgramDataFields);
    data.folderPath = defaultGameFolder(homeFolder);
    return data;
}

ProgramData loadProgramData(const Profile& profile, std::string_view homeFolder) {
    return loadSettings(profile, kProgramDataFields, defaultProgramData(homeFolder));
}

bool saveProgramData(Profile& profile, const ProgramData& data) {
    return saveSettings(profile, kProgramDataFields, data, kEveryMoment);
}

LogPageSettings loadLogPageSettings(const Profile& profile) {
    return loadSettings(profile, kLogPageFields);
}

bool saveLogPageSettings(Profile& profile, const LogPageSettings& settings) {
    return saveSettings(profile, kLogPageFields, settings, kEveryMoment);
}

MainDialogSettings loadMainDialogSettings(const Profile& profile) {
    return loadSettings(profile, kMainDialogFields);
}

bool saveMainDialogSettings(Profile& profile, const MainDialogSettings& settings) {
    return saveSettings(profile, kMainDialogFields, settings, kEveryMoment);
}

double parseGravityLimit(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    text.remove_prefix(i);
    // from_chars takes no '+', which the C library's reading allows.
    if (!text.empty() && text.front() == '+' && (text.size() < 2 || text[1] != '-'))
        text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

std::string formatGravityLimit(double value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return "0";
    return std::string(buf, result.ptr);
}

BanGravitySettings loadBanGravitySettings(const Profile& profile) {
    return loadSettings(profile, kBanGravityFields);
}

bool saveBanGravitySettings(Profile& profile, const BanGravitySettings& settings) {
    return saveSettings(profile, kBanGravityFields, settings, kEveryMoment);
}

int loadAvVersion(const Profile& profile) {
    return loadSettings(profile, kAvconnectFields).avVersion;
}

bool saveAvVersion(Profile& profile, int version) {
    return saveSettings(profile, kAvconnectFields, AvconnectSettings{version}, kEveryMoment);
}

} // namespace av::avmoni
