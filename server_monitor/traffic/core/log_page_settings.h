#pragma once
// The log page's keys of "Avmoni.ini": its display and log switches and its length, four keys
// of [ProgramData] that the monitor log keeps. The application reads them at start-up and
// writes them at its shut-down.

#include "common/profile.h"
#include "common/settings_table.h"

#include <array>
#include <string_view>

namespace av::avmoni {

namespace log_page {
// The section of the program's own keys; these four sit among them.
inline constexpr std::string_view kSection = "ProgramData";
inline constexpr bool kDefaultSwitch = true; // DisplayLogin, DisplayJoin, CreateLogfile
} // namespace log_page

// A default-made LogPageSettings holds zeros; the defaults come from the table
// (defaultLogPageSettings).
struct LogPageSettings {
    bool displayLogin = false;
    bool displayJoin = false;
    bool createLogfile = false;
    int listLine = 0; // rows kept

    bool operator==(const LogPageSettings&) const = default;
};

// Every key with its default, in the order they are written, each written at `OnExit` (the
// program's moment of its shut-down).
template <SaveMoments OnExit> constexpr auto logPageFields() {
    using namespace log_page;
    return std::array{
        intSetting<&LogPageSettings::displayLogin>(kSection, "DisplayLogin", kDefaultSwitch,
                                                   OnExit),
        intSetting<&LogPageSettings::displayJoin>(kSection, "DisplayJoin", kDefaultSwitch, OnExit),
        intSetting<&LogPageSettings::createLogfile>(kSection, "CreateLogfile", kDefaultSwitch,
                                                    OnExit),
        intSetting<&LogPageSettings::listLine>(kSection, "ListLine", 200, OnExit),
    };
}

LogPageSettings defaultLogPageSettings();
LogPageSettings loadLogPageSettings(const Profile& profile);
// Every key, whatever its moment.
bool saveLogPageSettings(Profile& profile, const LogPageSettings& settings);

} // namespace av::avmoni
