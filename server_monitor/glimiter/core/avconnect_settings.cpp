#include "server_monitor/glimiter/core/avconnect_settings.h"

namespace av::avmoni {

namespace {

// The moment does not matter for the defaults or for reading; writing the whole section takes
// the table as one moment of every key.
constexpr SaveMoments kEveryKey = ~SaveMoments{0};
constexpr auto kFields = avconnectFields<kEveryKey>();

} // namespace

AvconnectSettings defaultAvconnectSettings() {
    return defaultSettings(kFields);
}

int loadAvVersion(const Profile& profile) {
    return loadSettings(profile, kFields).avVersion;
}

bool saveAvVersion(Profile& profile, int version) {
    return saveSettings(profile, kFields, AvconnectSettings{version}, kEveryKey);
}

} // namespace av::avmoni
