#pragma once
// The values of "Avmoni.ini" in memory, section by section, with their load and save. Each
// owner loads its section once and saves it at its own moment (see avmoni_keys.h). A missing
// file or key gives the default; saving never deletes anything from the file. The save
// functions write every key of their section in table order and report whether all writes
// succeeded (the callers do not report failures, but tests and logs can).

#include "common/profile.h"
#include "game_interface/core/game_program.h"
#include "server_monitor/settings/core/avmoni_keys.h"
#include "server_monitor/settings/core/time_list.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace av::avmoni {

// [ProgramData] of the application object.
struct ProgramData {
    std::string folderPath;                   // game folder
    int exeType = program_data::kExeType.def; // 0-3
    std::string handleName{program_data::kHandleName.def};
    std::uint16_t port = static_cast<std::uint16_t>(program_data::kPort.def);
    TimeList schedule;      // fixed restart times
    TimeList resetSchedule; // fixed reconstruction times
    bool rebootAtInterval = program_data::kRebootAtInterval.def != 0;
    bool resetAtInterval = program_data::kResetAtInterval.def != 0;
    int rebootIntervalSec = program_data::kRebootIntervalSec.def;
    int resetIntervalSec = program_data::kResetIntervalSec.def;
    bool endurance = program_data::kEndurance.def != 0;
    bool intercept = program_data::kIntercept.def != 0;
    bool airsupport = program_data::kAirsupport.def != 0;
    int enduranceInterval = program_data::kEnduranceInterval.def;
    int interceptInterval = program_data::kInterceptInterval.def;
    int airsupportInterval = program_data::kAirsupportInterval.def;
    int interfaceNumber = program_data::kInterfaceNumber.def; // 0-3
    bool closeErrorDialog = program_data::kCloseErrorDialog.def != 0;
    bool startUp = program_data::kStartUp.def != 0;
    bool resolveName = program_data::kResolveName.def != 0;
    bool chatLog = program_data::kChatLog.def != 0;
    bool checksum = program_data::kChecksum.def != 0;
    bool cheatCheck = program_data::kCheatCheck.def != 0;
    bool checkRunning = program_data::kCheckRunning.def != 0;
    bool minimizeAV = program_data::kMinimizeAV.def != 0;
    std::string packFile{program_data::kPackFile.def};

    bool operator==(const ProgramData&) const = default;
};

// The defaults, with the game folder below `homeFolder`.
ProgramData defaultProgramData(std::string_view homeFolder);

// Reads every key. The port is kept as its low 16 bits; an exe type outside 0-3 becomes 1;
// the interface number is clamped to 0-3; each time list keeps its first 24 entries.
ProgramData loadProgramData(const Profile& profile, std::string_view homeFolder);

// Writes all 26 keys in table order, the time lists rebuilt from their entries.
bool saveProgramData(Profile& profile, const ProgramData& data);

// The log page's keys of [ProgramData].
struct LogPageSettings {
    bool displayLogin = log_page::kDisplayLogin.def != 0;
    bool displayJoin = log_page::kDisplayJoin.def != 0;
    bool createLogfile = log_page::kCreateLogfile.def != 0;
    int listLine = log_page::kListLine.def;

    bool operator==(const LogPageSettings&) const = default;
};

LogPageSettings loadLogPageSettings(const Profile& profile);
bool saveLogPageSettings(Profile& profile, const LogPageSettings& settings);

// [Position] and [AvmoniDlg] of the main dialog, read and written together.
struct MainDialogSettings {
    int left = position::kLeft.def;
    int top = position::kTop.def;
    int width = position::kWidth.def;
    int height = position::kHeight.def;
    int closeInterval = avmoni_dlg::kCloseInterval.def;
    int windowTextInterval = avmoni_dlg::kWindowTextInterval.def;
    int checkRunningInterval = avmoni_dlg::kCheckRunningInterval.def;
    bool glimit = avmoni_dlg::kGlimit.def != 0;

    bool operator==(const MainDialogSettings&) const = default;
};

MainDialogSettings loadMainDialogSettings(const Profile& profile);
// [Position] first, then [AvmoniDlg].
bool saveMainDialogSettings(Profile& profile, const MainDialogSettings& settings);

// [BanGravity] as stored; the G limiter applies its own bounds to the limits.
struct BanGravitySettings {
    double max = 0.0;                          // G; 0 = no upper limit
    double min = 0.0;                          // G; 0 = no lower limit
    int interval = ban_gravity::kInterval.def; // ms

    bool operator==(const BanGravitySettings&) const = default;
};

// The limits are the decimal numbers at the start of their texts (any locale's decimal
// separator aside, always '.'); a text without a number, or one that is not finite, reads as
// 0, no limit.
BanGravitySettings loadBanGravitySettings(const Profile& profile);
// The limits are written as "%g" writes them in the C locale: 7.5 as "7.5", -3 as "-3".
bool saveBanGravitySettings(Profile& profile, const BanGravitySettings& settings);

// The decimal text of a limit as saved, and the reading of one.
std::string formatGravityLimit(double value);
double parseGravityLimit(std::string_view text);

// [Avconnect] AvVersion.
int loadAvVersion(const Profile& profile);
// A version of 0 is not written (the stored value stays); true in that case.
bool saveAvVersion(Profile& profile, int version);

} // namespace av::avmoni
