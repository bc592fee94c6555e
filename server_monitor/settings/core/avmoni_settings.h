#pragma once
// The values of "Avmoni.ini" in memory, section by section, each bound to its keys by one
// table (key, default, member, moments; see common/settings_table.h). The tables list each
// section's keys in the order they are written, so a file written anew has them in that order.
// The sections of the program as a whole are bound here; each of the others is bound by the
// feature that owns it, and here given the program's moments at which it is written.
// A missing file or key gives the default; saving never deletes anything from the file. The
// save functions write every key of their section and report whether all writes succeeded.
// The program reads and writes them through SettingsStore; these functions are its parts.

#include "common/profile.h"
#include "common/settings_table.h"
#include "server_monitor/glimiter/core/avconnect_settings.h"
#include "server_monitor/glimiter/core/ban_gravity_settings.h"
#include "server_monitor/settings/core/avmoni_keys.h"
#include "server_monitor/status/core/status_settings.h"
#include "server_monitor/supervision/core/server_host_settings.h"
#include "server_monitor/supervision/core/time_list.h"
#include "server_monitor/supervision/core/wine_section.h"
#include "server_monitor/traffic/core/log_page_settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace av::avmoni {

// [ProgramData] of the application object. A default-made ProgramData holds zeros and empty
// texts; the defaults come from the table (defaultProgramData).
struct ProgramData {
    std::string folderPath; // game folder
    int exeType = 0;        // 0-3
    std::string handleName;
    std::uint16_t port = 0;
    TimeList schedule;      // fixed restart times
    TimeList resetSchedule; // fixed reconstruction times
    bool rebootAtInterval = false;
    bool resetAtInterval = false;
    int rebootIntervalSec = 0;
    int resetIntervalSec = 0;
    bool endurance = false;
    bool intercept = false;
    bool airsupport = false;
    int enduranceInterval = 0;
    int interceptInterval = 0;
    int airsupportInterval = 0;
    int interfaceNumber = 0; // 0-3
    bool closeErrorDialog = false;
    bool startUp = false;
    bool resolveName = false;
    bool chatLog = false;
    bool checksum = false;
    bool cheatCheck = false;
    bool checkRunning = false;
    bool minimizeAV = false;
    std::string packFile;

    bool operator==(const ProgramData&) const = default;
};

// [Position] and [AvmoniDlg] of the main dialog. A default-made MainDialogSettings holds zeros;
// the defaults come from the table (defaultMainDialogSettings).
struct MainDialogSettings {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int closeInterval = 0; // ms
    int windowTextInterval = 0;
    int checkRunningInterval = 0;
    bool glimit = false;

    bool operator==(const MainDialogSettings&) const = default;
};

namespace settings_detail {
// The time lists keep their first 24 entries.
inline TimeList readTimeList(std::string_view text) {
    return parseTimeList(text);
}
inline std::string writeTimeList(const TimeList& list) {
    return formatTimeList(list);
}
template <auto... Path> constexpr auto timeListSetting(std::string_view key) {
    return codedSetting<readTimeList, writeTimeList, Path...>(
        program_data::kSection, key, program_data::kDefaultTimeList, kOnSheet);
}
} // namespace settings_detail

inline constexpr std::array kProgramDataFields{
    textSetting<&ProgramData::folderPath>(program_data::kSection, "FolderPath", "", kOnSheet),
    rangedIntSetting<&ProgramData::exeType>(
        program_data::kSection, "ExeType", program_data::kDefaultExeType, 0,
        program_data::kExeTypeMax, OutOfRange::Default, kOnSheet),
    textSetting<&ProgramData::handleName>(program_data::kSection, "HandleName",
                                          program_data::kDefaultHandleName, kOnSheet),
    intSetting<&ProgramData::port>(program_data::kSection, "Port", program_data::kDefaultPortNumber,
                                   kOnSheet),
    settings_detail::timeListSetting<&ProgramData::schedule>("Schedule"),
    settings_detail::timeListSetting<&ProgramData::resetSchedule>("ResetSchedule"),
    intSetting<&ProgramData::rebootAtInterval>(program_data::kSection, "RebootAtInterval",
                                               program_data::kDefaultAtInterval, kOnSheet),
    intSetting<&ProgramData::resetAtInterval>(program_data::kSection, "ResetAtInterval",
                                              program_data::kDefaultAtInterval, kOnSheet),
    intSetting<&ProgramData::rebootIntervalSec>(program_data::kSection, "RebootIntervalSec",
                                                program_data::kDefaultIntervalSec, kOnSheet),
    intSetting<&ProgramData::resetIntervalSec>(program_data::kSection, "ResetIntervalSec",
                                               program_data::kDefaultIntervalSec, kOnSheet),
    intSetting<&ProgramData::endurance>(program_data::kSection, "Endurance",
                                        program_data::kDefaultMission, kOnSheet),
    intSetting<&ProgramData::intercept>(program_data::kSection, "Intercept",
                                        program_data::kDefaultMission, kOnSheet),
    intSetting<&ProgramData::airsupport>(program_data::kSection, "Airsupport",
                                         program_data::kDefaultMission, kOnSheet),
    intSetting<&ProgramData::enduranceInterval>(program_data::kSection, "EnduranceInterval",
                                                program_data::kDefaultMissionInterval, kOnSheet),
    intSetting<&ProgramData::interceptInterval>(program_data::kSection, "InterceptInterval",
                                                program_data::kDefaultMissionInterval, kOnSheet),
    intSetting<&ProgramData::airsupportInterval>(program_data::kSection, "AirsupportInterval",
                                                 program_data::kDefaultMissionInterval, kOnSheet),
    rangedIntSetting<&ProgramData::interfaceNumber>(
        program_data::kSection, "InterfaceNumber", program_data::kDefaultInterfaceNumber, 0,
        program_data::kInterfaceNumberMax, OutOfRange::Clamp, kOnSheet),
    intSetting<&ProgramData::closeErrorDialog>(program_data::kSection, "CloseErrorDialog",
                                               program_data::kDefaultCloseErrorDialog, kOnSheet),
    intSetting<&ProgramData::startUp>(program_data::kSection, "StartUp",
                                      program_data::kDefaultStartUp, kOnSheet),
    intSetting<&ProgramData::resolveName>(program_data::kSection, "ResolveName",
                                          program_data::kDefaultResolveName, kOnSheet),
    intSetting<&ProgramData::chatLog>(program_data::kSection, "ChatLog",
                                      program_data::kDefaultChatLog, kOnSheet),
    intSetting<&ProgramData::checksum>(program_data::kSection, "Checksum",
                                       program_data::kDefaultChecksum, kOnSheet),
    intSetting<&ProgramData::cheatCheck>(program_data::kSection, "CheatCheck",
                                         program_data::kDefaultCheatCheck, kOnSheet),
    intSetting<&ProgramData::checkRunning>(program_data::kSection, "CheckRunning",
                                           program_data::kDefaultCheckRunning, kOnSheet),
    intSetting<&ProgramData::minimizeAV>(program_data::kSection, "MinimizeAV",
                                         program_data::kDefaultMinimizeAV, kOnSheet),
    textSetting<&ProgramData::packFile>(program_data::kSection, "PackFile",
                                        program_data::kDefaultPackFile, kOnSheet),
};

// [Position] first, then [AvmoniDlg].
inline constexpr std::array kMainDialogFields{
    intSetting<&MainDialogSettings::left>(position::kSection, "Left", position::kDefaultLeft,
                                          kOnWindowClose),
    intSetting<&MainDialogSettings::top>(position::kSection, "Top", position::kDefaultTop,
                                         kOnWindowClose),
    intSetting<&MainDialogSettings::width>(position::kSection, "Width", position::kDefaultWidth,
                                           kOnWindowClose),
    intSetting<&MainDialogSettings::height>(position::kSection, "Height", position::kDefaultHeight,
                                            kOnWindowClose),
    intSetting<&MainDialogSettings::closeInterval>(avmoni_dlg::kSection, "CloseInterval",
                                                   avmoni_dlg::kDefaultCloseInterval,
                                                   kOnSheet | kOnExit),
    intSetting<&MainDialogSettings::windowTextInterval>(avmoni_dlg::kSection, "WindowTextInterval",
                                                        avmoni_dlg::kDefaultWindowTextInterval,
                                                        kOnExit),
    intSetting<&MainDialogSettings::checkRunningInterval>(
        avmoni_dlg::kSection, "CheckRunningInterval", avmoni_dlg::kDefaultCheckRunningInterval,
        kOnExit),
    intSetting<&MainDialogSettings::glimit>(avmoni_dlg::kSection, "Glimit",
                                            avmoni_dlg::kDefaultGlimit, kOnSheet | kOnExit),
};

// The sections of the features, at the program's moments.
inline constexpr auto kLogPageFields = logPageFields<kOnExit>();
inline constexpr auto kBanGravityFields = banGravityFields<kOnSheet>();
inline constexpr auto kAvconnectFields = avconnectFields<kOnClientClose>();
inline constexpr auto kServerHostFields = serverHostFields<kOnSheet>();
inline constexpr auto kStatusFields = statusFields<kOnSheet>();
inline constexpr auto kWineFields = wineFields<kOnSheet>();

// The defaults, with the game folder below `homeFolder`.
ProgramData defaultProgramData(std::string_view homeFolder);

// Reads every key. The port is kept as its low 16 bits; an exe type outside 0-3 becomes 1;
// the interface number is clamped to 0-3; each time list keeps its first 24 entries.
ProgramData loadProgramData(const Profile& profile, std::string_view homeFolder);
bool saveProgramData(Profile& profile, const ProgramData& data);

MainDialogSettings defaultMainDialogSettings();
MainDialogSettings loadMainDialogSettings(const Profile& profile);
// [Position] first, then [AvmoniDlg]: every key, whatever its moment.
bool saveMainDialogSettings(Profile& profile, const MainDialogSettings& settings);

} // namespace av::avmoni
