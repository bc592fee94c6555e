#pragma once
// The sections of "Avmoni.ini", the moments at which each is written and the defaults its
// values start from. Each key is bound once, with its default and its member, in the tables of
// avmoni_settings.h and server_host_settings.h; the constants here are the defaults that other
// code starts from too (the structs' initializers, the sheet, the schedule).

#include "common/settings_table.h"
#include "game_interface/core/game_program.h"

#include <string_view>

namespace av::avmoni {

inline constexpr std::string_view kSettingsFileName = "Avmoni.ini";

// When the settings are written; a table field names the moments it is written at.
inline constexpr SaveMoments kOnSheet = 1;       // the settings sheet accepted
inline constexpr SaveMoments kOnWindowClose = 2; // the main window destroyed
inline constexpr SaveMoments kOnExit = 4;        // the application's shut-down
inline constexpr SaveMoments kOnClientClose = 8; // the G limiter's game client closed
inline constexpr SaveMoments kEveryMoment = ~SaveMoments{0};

// [ProgramData], owned by the application object: read at start-up, written when the
// settings sheet is accepted.
namespace program_data {
inline constexpr std::string_view kSection = "ProgramData";
// FolderPath has no fixed default: it is defaultGameFolder() below the home folder.
inline constexpr int kDefaultExeType = 1;
inline constexpr std::string_view kDefaultHandleName = "USERNAME";
inline constexpr std::uint16_t kDefaultPortNumber = kDefaultPort;
inline constexpr std::string_view kDefaultTimeList = "|";
inline constexpr bool kDefaultAtInterval = false;
inline constexpr int kDefaultIntervalSec = 36000;
inline constexpr bool kDefaultMission = false;
inline constexpr int kDefaultMissionInterval = 300;
inline constexpr int kDefaultInterfaceNumber = 0;
inline constexpr bool kDefaultCloseErrorDialog = true;
inline constexpr bool kDefaultStartUp = false;
inline constexpr bool kDefaultResolveName = true;
inline constexpr bool kDefaultChatLog = false;
inline constexpr bool kDefaultChecksum = true;
inline constexpr bool kDefaultCheatCheck = true;
inline constexpr bool kDefaultCheckRunning = false;
inline constexpr bool kDefaultMinimizeAV = false;
inline constexpr std::string_view kDefaultPackFile = "Packlist.txt";

// Ranges of the two indices; a stored exe type outside its range falls back to the default,
// a stored interface number is clamped into its range.
inline constexpr int kExeTypeMax = 3;
inline constexpr int kInterfaceNumberMax = 3;
} // namespace program_data

// Four more keys of [ProgramData], the log page's switches and length, held by the
// application: read at start-up, written at its shut-down.
namespace log_page {
inline constexpr std::string_view kSection = program_data::kSection;
inline constexpr bool kDefaultSwitch = true; // DisplayLogin, DisplayJoin, CreateLogfile
inline constexpr int kDefaultListLine = 200;
} // namespace log_page

// [Position], owned by the main dialog: read at start-up, written when it is destroyed.
namespace position {
inline constexpr std::string_view kSection = "Position";
inline constexpr int kDefaultLeft = 100;
inline constexpr int kDefaultTop = 100;
inline constexpr int kDefaultWidth = 488;
inline constexpr int kDefaultHeight = 329;
} // namespace position

// [AvmoniDlg]: CloseInterval and Glimit are the application's, written when the sheet is
// accepted; the whole section is written again at the application's shut-down.
namespace avmoni_dlg {
inline constexpr std::string_view kSection = "AvmoniDlg";
inline constexpr int kDefaultCloseInterval = 800; // ms, the pop-up check's period
inline constexpr int kDefaultWindowTextInterval = 1000;
inline constexpr int kDefaultCheckRunningInterval = 3000;
inline constexpr bool kDefaultGlimit = false;
} // namespace avmoni_dlg

// [BanGravity], owned by the G limiter: read when its game client is made, written when the
// settings sheet is accepted. The limits are decimal texts.
namespace ban_gravity {
inline constexpr std::string_view kSection = "BanGravity";
inline constexpr std::string_view kDefaultLimit = "0.0";
inline constexpr int kDefaultInterval = 0; // ms
} // namespace ban_gravity

// [Avconnect], owned by the protocol client: read when it opens, written when it closes
// (unless the version is 0).
namespace avconnect {
inline constexpr std::string_view kSection = "Avconnect";
inline constexpr int kDefaultAvVersion = 20080220;
} // namespace avconnect

// The column layouts of the connection list and of the log list, kept by the list control.
namespace list_layout {
inline constexpr std::string_view kConnectListSection = "ConnectDlg";
inline constexpr std::string_view kLogListSection = "MonitorDlg";
inline constexpr std::string_view kKey = "ListCtrl";
} // namespace list_layout

} // namespace av::avmoni
