#pragma once
// The values of Avmoni's settings sheet "設定" as its pages edit them: the close interval in
// seconds, the schedule's periods in minutes and its time lists as lines of text, the G limits
// as signed limits. The sheet is filled from the settings in force, edits a copy, and after OK
// hands it back to the application, which takes it in a fixed order (CAvmoniApp::applySheet).
// The conversions between the two forms and the ranges the pages accept are here too.

#include "server_monitor/core/avmoni_settings.h"
#include "server_monitor/core/deny_list_file.h"
#include "server_monitor/core/g_limits.h"
#include "server_monitor/core/server_host_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace av::avmoni {

// "起動設定": server start-up, capture and log options.
struct BootconfValues {
    std::string folderPath;
    std::string handleName;
    int exeType = program_data::kDefaultExeType;
    // Index of the chosen address in the interface table.
    int interfaceNumber = program_data::kDefaultInterfaceNumber;
    std::uint16_t port = program_data::kDefaultPortNumber;
    bool resolveName = program_data::kDefaultResolveName;
    bool closeErrorDialog = program_data::kDefaultCloseErrorDialog;
    double closeIntervalSeconds = avmoni_dlg::kDefaultCloseInterval / 1000.0;
    bool startUp = program_data::kDefaultStartUp;
    bool minimizeAV = program_data::kDefaultMinimizeAV;
    bool checkRunning = program_data::kDefaultCheckRunning;
    bool checksum = program_data::kDefaultChecksum;
    bool displayLogin = log_page::kDefaultSwitch; // the log page's switches
    bool displayJoin = log_page::kDefaultSwitch;
    bool createLogfile = log_page::kDefaultSwitch;
    bool chatLog = program_data::kDefaultChatLog;
    bool cheatCheck = program_data::kDefaultCheatCheck;

    bool operator==(const BootconfValues&) const = default;
};

// "スケジュール".
struct ScheduleValues {
    std::string restartTimes; // one "H:MM" per line
    std::string resetTimes;
    bool rebootAtInterval = program_data::kDefaultAtInterval;
    int rebootMinutes = program_data::kDefaultIntervalSec / 60;
    bool resetAtInterval = program_data::kDefaultAtInterval;
    int resetMinutes = program_data::kDefaultIntervalSec / 60;
    bool endurance = program_data::kDefaultMission;
    int enduranceMinutes = program_data::kDefaultMissionInterval / 60;
    bool intercept = program_data::kDefaultMission;
    int interceptMinutes = program_data::kDefaultMissionInterval / 60;
    bool airsupport = program_data::kDefaultMission;
    int airsupportMinutes = program_data::kDefaultMissionInterval / 60;

    bool operator==(const ScheduleValues&) const = default;
};

// "G リミッター".
struct GlimitValues {
    bool enabled = false;    // Glimit
    double lowerLimit = 0.0; // G, negative as held (the page shows it without its sign); 0 = none
    double upperLimit = 0.0; // G; 0 = none
    std::uint32_t damageInterval = 0; // ms
    std::uint32_t avVersion = 0;      // NET-VERSION

    bool operator==(const GlimitValues&) const = default;
};

struct SheetValues {
    BootconfValues bootconf;
    ScheduleValues schedule;
    std::string packFile;            // "機体パックリスト"
    std::vector<DenyEntry> denyList; // "拒否リスト"
    GlimitValues glimit;
    ServerHostSettings serverHost; // "監視の詳細"

    bool operator==(const SheetValues&) const = default;
};

// The ranges the pages accept; text outside them keeps the sheet open with the framework's
// message.
inline constexpr std::int64_t kPortFieldMin = 0;
inline constexpr std::int64_t kPortFieldMax = 65535;
inline constexpr double kCloseSecondsMin = 0.001;
inline constexpr double kCloseSecondsMax = 2000000;
inline constexpr std::int64_t kMinutesMin = 1;
inline constexpr std::int64_t kMinutesMax = 2147483647;
inline constexpr double kGLimitFieldMin = 0.0;
inline constexpr double kGLimitFieldMax = 300.0;
inline constexpr std::int64_t kDamageIntervalMax = 4294967295;
inline constexpr std::int64_t kAvVersionMax = 2147483647;

// The start-up page from [ProgramData], the log page's switches and CloseInterval (ms).
BootconfValues bootconfValuesFrom(const ProgramData& data, const LogPageSettings& logPage,
                                  int closeIntervalMs);
// The schedule page: minutes from seconds (truncated), the lists as lines.
ScheduleValues scheduleValuesFrom(const ProgramData& data);

// Step 1 of the apply: the start-up page's values into [ProgramData] and the log page's
// switches (ListLine stays); the interface number is taken later, on its own step.
void takeBootconfValues(const BootconfValues& values, ProgramData& data, LogPageSettings& logPage);
// Step 2: CloseInterval in ms, the seconds × 1000 truncated and at least 1. Seconds typed in
// decimal are rarely exact in binary (0.29 is held as 0.28999...), so a part of a millionth of
// a millisecond is allowed for before truncating: 0.29 gives 290, not 289.
int closeIntervalFromSeconds(double seconds);
// Step 3: flags, periods (minutes × 60) and the two lists.
void takeScheduleValues(const ScheduleValues& values, ProgramData& data);
// Step 13: the limits as the G limiter holds them: a non-zero upper limit at least 7, a
// non-zero lower limit at most -3.
GLimits limitsFrom(const GlimitValues& values);

// A period of the schedule in seconds. Minutes × 60 can overflow the settings' integers (the
// page accepts up to 2147483647 minutes), so more than 35791394 minutes count as that many,
// the longest period of whole minutes the settings hold (about 68 years).
int secondsFromMinutes(std::int64_t minutes);

} // namespace av::avmoni
