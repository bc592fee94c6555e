#include "server_monitor/traffic/core/log_page_settings.h"

namespace av::avmoni {

namespace {

// The moment does not matter for the defaults or for reading; writing the whole section takes
// the table as one moment of every key.
constexpr SaveMoments kEveryKey = ~SaveMoments{0};
constexpr auto kFields = logPageFields<kEveryKey>();

} // namespace

LogPageSettings defaultLogPageSettings() {
    return defaultSettings(kFields);
}

LogPageSettings loadLogPageSettings(const Profile& profile) {
    return loadSettings(profile, kFields);
}

bool saveLogPageSettings(Profile& profile, const LogPageSettings& settings) {
    return saveSettings(profile, kFields, settings, kEveryKey);
}

} // namespace av::avmoni
